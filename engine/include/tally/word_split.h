#pragma once
// Splitting text into the words that the reports value.
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// The 32 ASCII punctuation marks, which separate words for Search as blanks do.
constexpr bool IsAsciiPunctuation(unsigned char c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
         (c >= 123 && c <= 126);
}

// The comma-list rule: blanks (1-32) and commas end items, two commas give an empty item,
// a leading double quote starts a quoted item. The text ends at its first NUL.
std::vector<std::string> SplitCommaList(std::string_view text);

// Words of one line for Calculate: every space becomes a comma first.
std::vector<std::string> SplitLineWords(std::string_view part);

// SplitLineWords with the offset in part at which each item begins (a quoted item's at
// its opening quote).
struct PlacedItem {
  std::string text;
  std::size_t offset;
};
std::vector<PlacedItem> SplitLineWordsPlaced(std::string_view part);

// Words of a whole document for Search: every line adds a space and its part, then
// CR, space and ASCII punctuation become commas.
std::vector<std::string> SplitDocumentWords(const std::vector<std::string_view>& parts);

}  // namespace tally
