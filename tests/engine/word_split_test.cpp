#include <gtest/gtest.h>

#include <random>

#include "tally/word_split.h"

namespace tally {
namespace {

using Items = std::vector<std::string>;

// Q stands for a double quote in the cases, as in the written examples.
std::string Q(std::string s) {
  for (char& c : s)
    if (c == 'Q') c = '"';
  return s;
}

struct SplitCase {
  std::string text;
  Items items;
};

TEST(SplitCommaList, Examples) {
  const SplitCase cases[] = {
      {"", {}},
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"a,,", {"a", ""}},
      {",", {""}},
      {" a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"   \t ", {}},
      {"QaQQbQ", {"aQb"}},
      {"Qa,bQ,c", {"a,b", "c"}},
      {"QabQcd", {"ab", "cd"}},
      {"abQcdQ", {"abQcdQ"}},
      {"Qabc", {"ab"}},
      {"QaQQb", {"aQ"}},
      {"Q", {""}},
      {"QQx", {"", "x"}},
      {"a\tb", {"a", "b"}},
  };
  for (const auto& c : cases) {
    Items expected;
    for (const auto& item : c.items) expected.push_back(Q(item));
    EXPECT_EQ(SplitCommaList(Q(c.text)), expected) << "text '" << c.text << "'";
  }
}

TEST(SplitCommaList, NulEndsTheText) {
  EXPECT_EQ(SplitCommaList(std::string("x\0y,z", 5)), Items{"x"});
}

TEST(SplitLineWords, Examples) {
  const SplitCase cases[] = {
      {"The cat  sat.", {"The", "cat", "", "sat."}},
      {"  Hi", {"", "", "Hi"}},
      {"Hi  ", {"Hi", ""}},
      {"Hi ", {"Hi"}},
      {" ", {""}},
      {"  ", {"", ""}},
      {"", {}},
      {"Hello, world", {"Hello", "", "world"}},
      {"say Qhi thereQ now", {"say", "hi,there", "now"}},
      {"a Qb c", {"a", "b,"}},
      {"a\tb", {"a", "b"}},
      {"it's-here!", {"it's-here!"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLineWords(Q(c.text)), c.items) << "'" << c.text << "'";
}

// The placed items are the line's items, each found where its offset says: the item's
// own bytes, or for a quoted one its opening quote.
TEST(SplitLineWords, PlacedItemsAreTheItemsWhereTheyStand) {
  const char* const pieces[] = {"ab", "c", " ", "  ", ",", ",,", "\"q\"", "\"x\"\"y\"", "\"open",
                                "\t", "\r", "d\"e"};
  std::mt19937 rng(55);
  int quoted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    for (int i = 0, n = static_cast<int>(rng() % 8); i < n; ++i) line += pieces[rng() % std::size(pieces)];
    const std::vector<PlacedItem> placed = SplitLineWordsPlaced(line);
    const std::vector<std::string> items = SplitLineWords(line);
    ASSERT_EQ(placed.size(), items.size()) << line;
    for (std::size_t i = 0; i < items.size(); ++i) {
      ASSERT_EQ(placed[i].text, items[i]) << line;
      ASSERT_LE(placed[i].offset, line.size()) << line;
      if (i > 0) {
        ASSERT_GT(placed[i].offset, placed[i - 1].offset) << line;
      }
      const std::string_view at = std::string_view(line).substr(placed[i].offset);
      if (at.starts_with('"')) {
        ++quoted;
      } else {
        ASSERT_TRUE(at.starts_with(items[i])) << line << " item " << i;
      }
    }
  }
  EXPECT_GT(quoted, 500);
}

TEST(SplitDocumentWords, Examples) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(SplitDocumentWords(Parts{"Hello, world!", "It's here"}),
            (Items{"", "Hello", "", "world", "", "It", "s", "here"}));
  EXPECT_EQ(SplitDocumentWords(Parts{}), Items{});
  EXPECT_EQ(SplitDocumentWords(Parts{"", "a-b"}), (Items{"", "", "a", "b"}));
  EXPECT_EQ(SplitDocumentWords(Parts{"R2D2 a\tb"}), (Items{"", "R2D2", "a", "b"}));
  EXPECT_EQ(SplitDocumentWords(Parts{"\"quoted\" Zo\xEBs"}), (Items{"", "", "quoted", "", "Zo\xEBs"}));
  EXPECT_EQ(SplitDocumentWords(Parts{"end", "start"}), (Items{"", "end", "start"}));
}

// Combining marks (accents, breathings, Hebrew points written apart) stay inside their
// word: only ASCII bytes separate words.
TEST(SplitWords, CombiningMarksStayInTheirWord) {
  const std::string en = "\u0395\u0313\u03bd";                                 // Ἐν decomposed
  const std::string archei = "\u03b1\u0313\u03c1\u03c7\u03b7\u0342\u0345";  // ἀρχῇ
  const std::string bereshit = "\u05d1\u05b0\u05bc\u05e8\u05b5\u05d0\u05e9\u05c1";
  const std::string line = en + " " + archei + " " + bereshit;
  EXPECT_EQ(SplitLineWords(line), (Items{en, archei, bereshit}));
  EXPECT_EQ(SplitDocumentWords({line}), (Items{"", en, archei, bereshit}));
}

TEST(SplitDocumentWords, NulEndsOnlyItsOwnLine) {
  std::string first("ab\0cd", 5);
  EXPECT_EQ(SplitDocumentWords({first, "ef"}), (Items{"", "ab", "ef"}));
}

}  // namespace
}  // namespace tally
