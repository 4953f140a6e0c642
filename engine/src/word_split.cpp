#include "tally/word_split.h"

namespace tally {

namespace {

constexpr bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// CR, space and the 32 ASCII punctuation marks.
constexpr bool IsDocumentSeparator(unsigned char c) {
  return c == 13 || c == 32 || IsAsciiPunctuation(c);
}

std::string_view UpToNul(std::string_view text) {
  auto nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Reads a quoted item whose opening quote stands at pos; returns the position after it.
std::size_t ReadQuoted(std::string_view text, std::size_t pos, std::string& item) {
  std::size_t i = pos + 1;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] == '"') {
      if (i + 1 < n && text[i + 1] == '"') {
        item += '"';
        i += 2;
        continue;
      }
      return i + 1;
    }
    item += text[i++];
  }
  // No closing quote: the rest of the text without its last character.
  if (!item.empty()) item.pop_back();
  return n;
}

// The comma-list rule, telling visit(item, offset) each item and where it begins.
template <typename Visit>
void ForEachCommaItem(std::string_view input, Visit&& visit) {
  const std::string_view text = UpToNul(input);
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < n && IsBlank(at(i))) ++i;
  while (i < n) {
    std::string item;
    const std::size_t begin = i;
    if (text[i] == '"') {
      i = ReadQuoted(text, i, item);
    } else {
      std::size_t start = i;
      while (i < n && !IsBlank(at(i)) && text[i] != ',') ++i;
      item.assign(text.substr(start, i - start));
    }
    visit(std::move(item), begin);
    while (i < n && IsBlank(at(i))) ++i;
    if (i < n && text[i] == ',') {
      ++i;
      while (i < n && IsBlank(at(i))) ++i;
    }
  }
}

}  // namespace

std::vector<std::string> SplitCommaList(std::string_view input) {
  std::vector<std::string> items;
  ForEachCommaItem(input, [&](std::string item, std::size_t) { items.push_back(std::move(item)); });
  return items;
}

namespace {
// Spaces act as commas in a line; the offsets stay those of the line.
std::string SpacesAsCommas(std::string_view part) {
  std::string text(UpToNul(part));
  for (char& c : text)
    if (c == ' ') c = ',';
  return text;
}
}  // namespace

std::vector<std::string> SplitLineWords(std::string_view part) {
  return SplitCommaList(SpacesAsCommas(part));
}

std::vector<PlacedItem> SplitLineWordsPlaced(std::string_view part) {
  std::vector<PlacedItem> items;
  ForEachCommaItem(SpacesAsCommas(part), [&](std::string item, std::size_t offset) {
    items.push_back({std::move(item), offset});
  });
  return items;
}

std::vector<std::string> SplitDocumentWords(const std::vector<std::string_view>& parts) {
  std::size_t total = 0;
  for (auto part : parts) total += part.size() + 1;
  std::string text;
  text.reserve(total);
  for (auto part : parts) {
    text += ' ';
    // A NUL ends only its own line, as it does for Calculate: the later lines still count.
    text += UpToNul(part);
  }
  for (char& c : text)
    if (IsDocumentSeparator(static_cast<unsigned char>(c))) c = ',';
  return SplitCommaList(text);
}

}  // namespace tally
