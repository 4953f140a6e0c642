#pragma once
// What the fuzz targets share. A broken property prints what broke and aborts, so that
// libFuzzer keeps the input and a replay fails on it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tally::fuzz {

// Printable form of bytes for the failure message: other bytes as \xNN.
inline std::string Shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

inline void Check(bool holds, const char* property, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "Broken: %s\n", property);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", Shown(detail).c_str());
  std::abort();
}

template <typename T>
void CheckEqual(const T& got, const T& expected, const char* property,
                std::string_view detail = {}) {
  Check(got == expected, property, detail);
}

// The input cut at its first count - 1 NUL bytes into count pieces; the last piece keeps
// any further NULs. Missing pieces are empty.
inline std::vector<std::string_view> Pieces(const uint8_t* data, std::size_t size,
                                            std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < count) {
    const auto nul = rest.find('\0');
    if (nul == std::string_view::npos) {
      pieces.push_back(rest);
      rest = {};
    } else {
      pieces.push_back(rest.substr(0, nul));
      rest.remove_prefix(nul + 1);
    }
  }
  pieces.push_back(rest);
  return pieces;
}

}  // namespace tally::fuzz
