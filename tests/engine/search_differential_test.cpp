// The fast search against the literal walk from every start, on random inputs.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "literal_reference.h"
#include "literal_search.h"
#include "outcome.h"
#include "tally/collation.h"
#include "tally/error.h"
#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/search.h"
#include "tally/text_value.h"
#include "tally/word_split.h"

namespace tally {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

int32_t RandomValue(std::mt19937& rng, int profile) {
  switch (profile) {
    case 0: return static_cast<int32_t>(rng() % 6);                      // many zeros
    case 1: return static_cast<int32_t>(rng() % 30);                     // letters
    case 2: return static_cast<int32_t>(rng() % 21) - 10;                // negatives
    case 3: return static_cast<int32_t>(rng() % 3) * 700000000;          // reaches the limit
    case 4: return rng() % 4 == 0 ? kMax - static_cast<int32_t>(rng() % 3)
                                  : static_cast<int32_t>(rng() % 5);     // wraps
    default: return static_cast<int32_t>(rng());                         // anything
  }
}

int32_t RandomTarget(std::mt19937& rng, const std::vector<int32_t>& values) {
  int64_t total = 0;
  for (int32_t v : values) total += v;
  switch (rng() % 8) {
    case 0: return 0;
    case 1: return -static_cast<int32_t>(rng() % 5) - 1;
    case 2: return static_cast<int32_t>(std::clamp<int64_t>(total + 1, kMin, kMax));
    case 3: return kMax - static_cast<int32_t>(rng() % 3);
    case 4: return kMin;
    default: {
      // The sum of a random stretch, so that runs exist.
      if (values.empty()) return 0;
      std::size_t a = rng() % values.size(), b = a + rng() % 4;
      int32_t sum = 0;
      for (std::size_t i = a; i <= b && i < values.size(); ++i)
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(values[i]));
      return sum;
    }
  }
}

TEST(SearchDifferential, RunsMatchTheLiteralWalkOnRandomValueLists) {
  std::mt19937 rng(20240611);
  int ascending = 0, byRecords = 0;
  for (int round = 0; round < 6000; ++round) {
    const int profile = round % 6;
    std::vector<int32_t> values(rng() % 40);
    for (auto& v : values) v = RandomValue(rng, profile);
    const int32_t target = RandomTarget(rng, values);
    const auto expected = reference::LiteralTargetRuns(values, target);

    // Each finder on every list it is chosen for, and the faster ones on more.
    const RunFinder chosen = ChooseRunFinder(values);
    ASSERT_EQ(FindTargetRuns(values, target, RunFinder::Walk), expected) << "round " << round;
    if (chosen != RunFinder::Walk) {
      ++byRecords;
      ASSERT_EQ(FindTargetRuns(values, target, RunFinder::PrefixRecords), expected)
          << "round " << round;
    }
    if (chosen == RunFinder::Ascending) {
      ++ascending;
      ASSERT_EQ(FindTargetRuns(values, target, RunFinder::Ascending), expected)
          << "round " << round;
    }
  }
  EXPECT_GT(ascending, 2000);
  EXPECT_GT(byRecords, 3000);
}

TEST(SearchDifferential, WrapAroundIsLeftToTheWalk) {
  // 5 + 2147483647 + 2147483647 wraps to 3, so the walk from the 5 goes on to 100 and
  // finds 103, which the exact sums never reach.
  const std::vector<int32_t> values = {5, kMax, kMax, 100};
  EXPECT_EQ(ChooseRunFinder(values), RunFinder::Walk);
  EXPECT_EQ(ChooseRunFinder({kMax, 0}), RunFinder::Ascending);
  EXPECT_EQ(ChooseRunFinder({kMax, 1}), RunFinder::Walk);
  EXPECT_EQ(ChooseRunFinder({kMax, -1, 1}), RunFinder::PrefixRecords);
  EXPECT_EQ(ChooseRunFinder({kMin + 1, kMax}), RunFinder::PrefixRecords);
  EXPECT_EQ(ChooseRunFinder({kMin + 1, kMax, 1}), RunFinder::Walk);
  const auto runs = FindTargetRuns(values, 103, RunFinder::Walk);
  EXPECT_EQ(runs, reference::LiteralTargetRuns(values, 103));
  EXPECT_EQ(runs, (std::vector<WordRun>{{0, 3}}));
}

// Words from a small alphabet repeat, differ in case and accents, and hold bytes that
// are malformed UTF-8, so that the duplicate test has work to do.
const char* const kPieces[] = {
    "a", "b", "ab", "Ab", "AB", "ba", "c", "x", "e", "E", "42", "0",
    "\xC3\xA9",      // é in UTF-8
    "\xC3\x89",      // É in UTF-8
    "\xE9", "\xC9",  // é, É in Windows-1252
    "\x81", "\x7F", "\xEF\xAC\x81",  // undefined byte, DEL, the "fi" ligature
};
const char* const kSeparators[] = {" ", " ", " ", "  ", ", ", "-", "'", "!", "\t", "&", "<"};

std::string RandomLine(std::mt19937& rng) {
  std::string line;
  const int words = static_cast<int>(rng() % 7);
  for (int i = 0; i < words; ++i) {
    if (i > 0 || rng() % 4 == 0) line += kSeparators[rng() % std::size(kSeparators)];
    const int pieces = 1 + static_cast<int>(rng() % 2);
    for (int k = 0; k < pieces; ++k) line += kPieces[rng() % std::size(kPieces)];
  }
  return line;
}

std::string RandomRules(std::mt19937& rng) {
  switch (rng() % 5) {
    case 0: return std::string(DefaultRulesText());
    case 1: return "a=1\r\nb=-2\r\nab=5\r\nc=0\r\ne=3\r\n\xE9=4\r\n\xC3\xA9=4\r\nx=-1\r\n";
    case 2: return "a=2147483647\r\nb=1\r\nx=-2147483647\r\ne=1000000000\r\n";
    case 3: return "a=0\r\nb=0\r\nc=1\r\n4=2\r\n";
    default: {
      std::string rules;
      if (rng() % 8 == 0) rules += "c=$80000000\n";  // fails when a word holds a c
      const char* keys[] = {"a", "b", "ab", "c", "e", "x", "2", "\xE9", "\xC3\xA9"};
      for (const char* key : keys)
        if (rng() % 3 != 0)
          rules += std::string(key) + "=" + std::to_string(static_cast<int>(rng() % 41) - 10) + "\n";
      return rules;
    }
  }
}

using testing::Capture;

int32_t AboveEveryRun(const std::vector<std::string_view>& lines, const RuleTable& table) {
  int64_t sum = 1;
  try {
    for (const std::string& word : SplitDocumentWords(lines))
      sum += std::abs(static_cast<int64_t>(TextValue(word, table)));
  } catch (const Error&) {
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, kMax));
}

TEST(SearchDifferential, ReportsMatchTheLiteralSearchOnRandomDocuments) {
  std::mt19937 rng(7031);
  const Collation utf8(TextEncoding::Utf8, "");
  const Collation ansi(TextEncoding::Windows1252, "");
  int nonEmpty = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> text(rng() % 6);
    for (auto& line : text) line = RandomLine(rng);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    const RuleTable table = BuildRuleTable(RandomRules(rng));
    const int32_t columnStart = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 4) : 0;
    const bool html = rng() % 2 == 0;
    const Collation& collation = rng() % 2 == 0 ? utf8 : ansi;

    // Small targets, so that runs are found, and the edges: 0, negative, the extremes,
    // and one above the sum of every run of the document.
    std::vector<int32_t> pool = {0, -1, 1, 5, kMax, kMax - 1, kMin, AboveEveryRun(lines, table)};
    for (std::size_t i = 0; i < 4; ++i) pool.push_back(static_cast<int32_t>(rng() % 60) - 5);
    const int32_t target = pool[rng() % pool.size()];

    auto fast = Capture([&] {
      return SearchReport(lines, columnStart, html, "Untitled", table, target, collation);
    });
    auto literal = Capture([&] {
      return reference::LiteralSearchReport(lines, columnStart, html, "Untitled",
                                            table.RuleKeys(), table.RuleValues(), target,
                                            collation);
    });
    ASSERT_EQ(fast, literal) << "round " << round;
    if (fast.result.size() > (html ? 3u : 0u)) ++nonEmpty;
  }
  EXPECT_GT(nonEmpty, 400);
}

}  // namespace
}  // namespace tally
