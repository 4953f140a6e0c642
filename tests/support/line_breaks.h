#pragma once
// Text with every line break (CR LF, a lone CR, a lone LF) made CR LF, as the program
// writes document files: the expectation that tests compare the program's output with.
#include <string>
#include <string_view>

namespace tally::testing {

inline std::string CrLfBreaks(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += bytes[i];
    }
  }
  return out;
}

}  // namespace tally::testing
