// The view-based word scans against the splitting functions they stand in for.
#include <gtest/gtest.h>

#include <random>

#include "tally/report.h"
#include "tally/word_cursor.h"
#include "tally/word_split.h"
#include "tally/word_views.h"

namespace tally {
namespace {

// Quotes, commas, blanks, NUL, punctuation and high bytes: every character class the
// comma-list rule treats apart.
const std::string kAlphabet = std::string("ab Z9 ,\"\t\x01\x7F\xE9-'.;", 17) + '\0';

std::string RandomPart(std::mt19937& rng) {
  std::string s;
  const std::size_t length = rng() % 16;
  for (std::size_t i = 0; i < length; ++i) {
    // Quotes are rare, so that most parts take the path without them.
    char c = kAlphabet[rng() % kAlphabet.size()];
    if (c == '"' && rng() % 4 != 0) c = 'q';
    s += c;
  }
  return s;
}

TEST(WordViews, LineWordsEqualSplitLineWords) {
  std::mt19937 rng(99);
  for (int round = 0; round < 20000; ++round) {
    const std::string part = RandomPart(rng);
    std::vector<std::string> seen;
    ForEachLineWord(part, [&](std::string_view w) { seen.emplace_back(w); });
    ASSERT_EQ(seen, SplitLineWords(part)) << "part '" << part << "'";
  }
}

TEST(WordViews, DocumentWordsAreTheNonEmptyWordsOfSplitDocumentWords) {
  std::mt19937 rng(100);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::string> text(rng() % 5);
    for (auto& part : text) part = RandomPart(rng);
    const std::vector<std::string_view> parts(text.begin(), text.end());
    std::vector<std::string> expected;
    for (auto& w : SplitDocumentWords(parts))
      if (!w.empty()) expected.push_back(w);
    const auto views = DocumentWordViews(parts);
    ASSERT_EQ(std::vector<std::string>(views.begin(), views.end()), expected) << "round " << round;
  }
}

// The cursor gives ForEachDocumentWord's words over the counted parts of the lines, each
// with its line and its column in the whole line; cursors over ranges of lines that
// cover the document give them all between them; and a copy walks on by itself.
TEST(WordViews, CursorWalksTheDocumentWords) {
  struct Word {
    std::string text;
    std::size_t line, column;
    bool operator==(const Word&) const = default;
  };
  std::mt19937 rng(101);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::string> text(rng() % 6);
    for (auto& line : text) line = RandomPart(rng);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    const int32_t columnStart = static_cast<int32_t>(rng() % 5) - 1;
    std::vector<std::string_view> parts;
    for (std::string_view line : lines) parts.push_back(CountedPart(line, columnStart));
    std::vector<Word> expected;
    ForEachDocumentWord(parts, [&](std::size_t part, std::string_view word) {
      expected.push_back({std::string(word), part,
                          static_cast<std::size_t>(word.data() - lines[part].data())});
    });

    std::vector<Word> seen;
    DocumentWordCursor cursor(lines, columnStart);
    while (cursor.Next()) {
      ASSERT_EQ(cursor.Index(), seen.size());
      seen.push_back({std::string(cursor.Word()), cursor.Line(), cursor.Column()});
    }
    ASSERT_FALSE(cursor.Next());
    ASSERT_EQ(seen, expected) << "round " << round;

    const std::size_t cut = lines.empty() ? 0 : rng() % (lines.size() + 1);
    std::vector<Word> joined;
    for (auto [from, to] : {std::pair{std::size_t{0}, cut}, std::pair{cut, lines.size()}}) {
      DocumentWordCursor range(lines, columnStart, from, to);
      while (range.Next())
        joined.push_back({std::string(range.Word()), range.Line(), range.Column()});
    }
    ASSERT_EQ(joined, expected) << "round " << round << " cut " << cut;

    if (expected.empty()) continue;
    const std::size_t at = rng() % expected.size();
    DocumentWordCursor moved(lines, columnStart);
    moved.MoveTo(at);
    DocumentWordCursor copy = moved;
    ASSERT_TRUE(copy.Next() == (at + 1 < expected.size()));
    if (at + 1 < expected.size()) {
      EXPECT_EQ(copy.Word(), expected[at + 1].text);
    }
    EXPECT_EQ((Word{std::string(moved.Word()), moved.Line(), moved.Column()}), expected[at]);
  }
}

}  // namespace
}  // namespace tally
