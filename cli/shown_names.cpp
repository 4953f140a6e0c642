#include "shown_names.h"

#include <algorithm>

namespace tally::cli {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

}  // namespace

std::string ShownName(std::string_view name) {
  // Names as they always were, unless one could break the line it stands in.
  if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': shown += "\\\\"; break;
      case '\t': shown += "\\t"; break;
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      default:
        if (IsControl(c)) {
          shown += "\\x";
          shown += kHex[byte >> 4];
          shown += kHex[byte & 15];
        } else {
          shown += c;
        }
    }
  }
  return shown;
}

}  // namespace tally::cli
