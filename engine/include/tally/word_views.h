#pragma once
// The words of SplitLineWords and SplitDocumentWords without a string per word: the
// reports meet millions of words, and copying each one costs more than valuing it.
#include <string_view>
#include <vector>

#include "tally/word_split.h"

namespace tally {

// Calls visit(std::string_view) for every word that SplitLineWords(part) gives, in order.
// The views point into part, except for a part with a double quote, whose quoted items
// are made afresh (and live only during the call).
template <typename Visit>
void ForEachLineWord(std::string_view part, Visit&& visit) {
  part = part.substr(0, part.find('\0'));
  if (part.find('"') != std::string_view::npos) {
    for (const std::string& word : SplitLineWords(part)) visit(std::string_view(word));
    return;
  }
  // Spaces act as commas here, so the blanks that remain are the bytes 1 to 31.
  auto blank = [](char c) { return static_cast<unsigned char>(c) < 32; };
  auto separator = [](char c) { return c == ' ' || c == ','; };
  // Bytes above the comma end no word: one comparison passes over most of a word.
  auto endsWord = [&](char c) {
    return static_cast<unsigned char>(c) <= ',' && (blank(c) || separator(c));
  };
  const std::size_t n = part.size();
  std::size_t i = 0;
  while (i < n && blank(part[i])) ++i;
  while (i < n) {
    const std::size_t start = i;
    while (i < n && !endsWord(part[i])) ++i;
    visit(part.substr(start, i - start));
    while (i < n && blank(part[i])) ++i;
    if (i < n && separator(part[i])) {
      ++i;
      while (i < n && blank(part[i])) ++i;
    }
  }
}

// The non-empty words of SplitDocumentWords(parts), in order, as views into the parts:
// the longest runs of bytes that are neither blanks nor separators, never across lines.
std::vector<std::string_view> DocumentWordViews(const std::vector<std::string_view>& parts);

}  // namespace tally
