#include "tally/shown_text.h"

#include "tally/encoding.h"

namespace tally {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// The length of the printable character at text[i], 0 when it must be escaped.
std::size_t PrintableAt(std::string_view text, std::size_t i) {
  char32_t c = 0;
  const std::size_t length = Utf8SequenceAt(text, i, c);
  return length > 0 && !IsControl(c) ? length : 0;
}

void AppendEscaped(unsigned char byte, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default:
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
  }
}

}  // namespace

std::string ShownText(std::string_view text) {
  // Most text is shown as it stands, backslashes included, as it always was.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = PrintableAt(text, i);
    if (length == 0) break;
    i += length;
  }
  if (i == text.size()) return std::string(text);

  std::string shown;
  i = 0;
  while (i < text.size()) {
    const std::size_t length = PrintableAt(text, i);
    if (length == 0) {
      AppendEscaped(static_cast<unsigned char>(text[i]), shown);
      ++i;
    } else if (text[i] == '\\') {
      shown += "\\\\";
      ++i;
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  return shown;
}

}  // namespace tally
