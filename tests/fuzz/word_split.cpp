// The three word-splitting rules: the comma-list rule and the word lists of Calculate and
// Search, against the word views that the reports use and against what the rules imply.
#include "tally/word_split.h"

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "tally/word_views.h"

namespace {

using tally::fuzz::Check;

// Bytes 1 through 32 count as blank; byte 0 is never passed here, because every caller first cuts
// its text at the first NUL.
bool Blank(unsigned char c) { return c >= 1 && c <= 32; }
bool Separator(unsigned char c) {
  return c == 13 || c == 32 || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
         (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// Keeps the bytes before the first NUL. With no NUL, find returns npos and substr keeps the whole
// text.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The longest runs of bytes for which ends(byte) is false.
template <typename Ends>
void AppendRuns(std::string_view text, Ends ends, std::vector<std::string>& runs) {
  // Ending bytes are skipped one at a time, then the inner loop takes a run as long as possible.
  // With blanks and commas as ending bytes, "a, b" appends "a" and "b". Runs are only appended, so
  // a caller can collect them over several texts.
  std::size_t i = 0;
  while (i < text.size()) {
    if (ends(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && !ends(static_cast<unsigned char>(text[i]))) ++i;
    runs.emplace_back(text.substr(start, i - start));
  }
}

// Splitters may return empty items, but AppendRuns never makes one, so only the non-empty items
// are compared.
std::vector<std::string> NonEmpty(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    if (!item.empty()) out.push_back(item);
  return out;
}

void CheckCommaList(std::string_view text) {
  const std::vector<std::string> items = tally::SplitCommaList(text);
  const std::string_view upToNul = UpToNul(text);
  // With a quote before the first NUL, the run rule is not checked and only the split call above
  // runs on the input.
  if (upToNul.find('"') != std::string_view::npos) return;
  // Without quotes, blanks and commas only ever end items.
  std::vector<std::string> runs;
  AppendRuns(
      upToNul, [](unsigned char c) { return Blank(c) || c == ','; }, runs);
  Check(NonEmpty(items) == runs, "comma list: the items are the runs between blanks and commas",
        text);
}

void CheckLineWords(std::string_view part) {
  const std::vector<std::string> words = tally::SplitLineWords(part);
  std::vector<std::string> viewed;
  // The callback walk over the same part must give the identical list, in the same order and with
  // any empty items too.
  tally::ForEachLineWord(part, [&](std::string_view w) { viewed.emplace_back(w); });
  Check(viewed == words, "line words: the views give SplitLineWords", part);
  if (UpToNul(part).find('"') == std::string_view::npos) {
    std::vector<std::string> runs;
    AppendRuns(
        UpToNul(part), [](unsigned char c) { return Blank(c) || c == ','; }, runs);
    Check(NonEmpty(words) == runs, "line words: spaces and commas separate", part);
  }
}

void CheckDocumentWords(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Cuts the text at each '\n'. The text after the last break is always pushed, so "a\nb\n" gives
  // "a", "b" and "", and empty input gives one empty part.
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos;
       lf = text.find('\n', start)) {
    parts.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  parts.push_back(text.substr(start));

  const std::vector<std::string> words = tally::SplitDocumentWords(parts);
  Check(!words.empty() && words.front().empty(), "document words begin with an empty item", text);
  std::vector<std::string> runs;
  // Runs are gathered part by part, each part cut at its own NUL, so no run reaches across a line
  // break.
  for (std::string_view part : parts)
    AppendRuns(
        UpToNul(part), [](unsigned char c) { return Blank(c) || Separator(c); }, runs);
  Check(NonEmpty(words) == runs,
        "document words: the runs of neither blanks nor separators, never across lines", text);

  std::vector<std::string> viewed;
  for (std::string_view w : tally::DocumentWordViews(parts)) viewed.emplace_back(w);
  // The views must give exactly the runs, with no empty first item, unlike SplitDocumentWords.
  Check(viewed == runs, "document words: the views give the non-empty words", text);
}

}  // namespace

// The fuzzer calls this for each input and passes the same bytes to all three checks. Returning 0
// keeps the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckCommaList(text);
  CheckLineWords(text);
  CheckDocumentWords(text);
  return 0;
}
