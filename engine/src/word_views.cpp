#include "tally/word_views.h"

namespace tally {

std::vector<std::string_view> DocumentWordViews(const std::vector<std::string_view>& parts) {
  // Counting first spares the copies of a growing list of millions of words.
  std::size_t count = 0;
  ForEachDocumentWord(parts, [&](std::size_t, std::string_view) { ++count; });
  std::vector<std::string_view> words;
  words.reserve(count);
  ForEachDocumentWord(parts, [&](std::size_t, std::string_view word) { words.push_back(word); });
  return words;
}

}  // namespace tally
