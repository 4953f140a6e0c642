#include "tally/word_views.h"

#include <array>

namespace tally {

namespace {

// Letters, digits, DEL and the bytes 128 to 255: neither blanks (0 to 32) nor the
// ASCII punctuation that separates words for Search.
constexpr std::array<bool, 256> kWordByte = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = c > 32 && !IsAsciiPunctuation(static_cast<unsigned char>(c));
  return table;
}();

template <typename Visit>
void ScanDocumentWords(const std::vector<std::string_view>& parts, Visit&& visit) {
  for (std::string_view part : parts) {
    part = part.substr(0, part.find('\0'));
    const std::size_t n = part.size();
    std::size_t i = 0;
    while (i < n) {
      while (i < n && !kWordByte[static_cast<unsigned char>(part[i])]) ++i;
      const std::size_t start = i;
      while (i < n && kWordByte[static_cast<unsigned char>(part[i])]) ++i;
      if (i > start) visit(part.substr(start, i - start));
    }
  }
}

}  // namespace

std::vector<std::string_view> DocumentWordViews(const std::vector<std::string_view>& parts) {
  // Counting first spares the copies of a growing list of millions of words.
  std::size_t count = 0;
  ScanDocumentWords(parts, [&](std::string_view) { ++count; });
  std::vector<std::string_view> words;
  words.reserve(count);
  ScanDocumentWords(parts, [&](std::string_view word) { words.push_back(word); });
  return words;
}

}  // namespace tally
