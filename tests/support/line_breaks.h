#pragma once
// Text with every line break (CR LF, a lone CR, a lone LF) made CR LF, as the program
// writes reports and new documents: the expectation that tests compare its output with.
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

// A document file as a window writes it back unchanged: with its own line breaks when
// they are all alike (all CR LF, all LF or all CR), otherwise every break CR LF.
inline std::string KeptBreaks(std::string_view bytes) {
  bool cr = false, lf = false, crlf = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      crlf = true;
      ++i;
    } else if (bytes[i] == '\r') {
      cr = true;
    } else if (bytes[i] == '\n') {
      lf = true;
    }
  }
  return cr + lf + crlf > 1 ? CrLfBreaks(bytes) : std::string(bytes);
}

}  // namespace tally::testing
