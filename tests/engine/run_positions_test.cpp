// Runs with positions against the literal walk over the words that Search splits.
#include "tally/pipeline.h"
#include "run_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "engine_testing.h"
#include "literal_reference.h"
#include "literal_search.h"
#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/word_split.h"

namespace tally {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

const char* const kPieces[] = {"a", "b",  "ab",       "AB",   "c",    "e",
                               "x", "42", "\xC3\xA9", "\xE9", "\x7F", "z"};
const char* const kGaps[] = {" ", "  ", ", ", "-", "'", "\t", "\r", "&"};

// Small positive values, negative ones, and values whose sums go round the 32-bit circle.
const char* const kRules[] = {
    "a=1\r\nb=2\r\nc=3\r\ne=5\r\nx=24\r\nz=26\r\n",
    "a=1\r\nb=-2\r\nab=5\r\nc=0\r\ne=3\r\n\xE9=4\r\n\xC3\xA9=4\r\nx=-1\r\n",
    "a=2147483647\r\nb=1\r\nx=-2147483647\r\ne=1000000000\r\n",
    "a=0\r\nb=0\r\nc=1\r\n4=2\r\n",
};

struct Expected {
  std::vector<TargetRun> runs;
  std::vector<std::string> words;  // the non-empty words, as the reference splits them
};

Expected LiteralRuns(const std::vector<std::string_view>& lines, int32_t columnStart,
                     const RuleTable& table, const std::vector<int32_t>& targets,
                     const RunLimits& limits) {
  std::vector<std::string_view> parts;
  for (std::string_view line : lines) parts.push_back(CountedPart(line, columnStart));
  Expected expected;
  std::vector<int32_t> values;
  for (std::string& word : SplitDocumentWords(parts)) {
    if (word.empty()) continue;
    values.push_back(reference::LiteralTextValue(word, table.RuleKeys(), table.RuleValues()));
    expected.words.push_back(std::move(word));
  }
  for (std::size_t t = 0; t < targets.size(); ++t)
    for (const WordRun& run : reference::LiteralTargetRuns(values, targets[t], limits))
      expected.runs.push_back({run, t});
  std::sort(expected.runs.begin(), expected.runs.end(), [](const auto& a, const auto& b) {
    return std::tie(a.run.first, a.run.last, a.target) <
           std::tie(b.run.first, b.run.last, b.target);
  });
  return expected;
}

TEST(RunPositions, MatchTheLiteralWalkAndPointAtTheirWords) {
  std::mt19937 rng(4242);
  std::size_t found = 0, multiLine = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> text(rng() % 6);
    for (auto& line : text) line = RandomLine(rng, kPieces, kGaps);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    const std::size_t lineBreak = 1 + rng() % 2;
    const int32_t columnStart = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 4) : 0;
    // The document as the offsets count it, with what no word can come from (the columns
    // not read, a NUL and the rest of its line) blanked, so that splitting a stretch of it
    // gives its words.
    std::string document;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::string line = text[i];
      const std::size_t skipped = LinePrefix(line, columnStart).size();
      std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(skipped), ' ');
      if (const auto nul = line.find('\0'); nul != std::string::npos)
        std::fill(line.begin() + static_cast<std::ptrdiff_t>(nul), line.end(), ' ');
      document += line + (i + 1 < text.size() ? std::string("\r\n", lineBreak) : "");
    }

    const RuleTable table = BuildRuleTable(kRules[rng() % std::size(kRules)]);
    std::vector<int32_t> targets;
    const int32_t pool[] = {0, 1, 2, 3, 5, 7, -1, -2, kMax, kMin, 26, 27, 30};
    for (std::size_t i = 0, n = 1 + rng() % 3; i < n; ++i)
      targets.push_back(pool[rng() % std::size(pool)]);
    RunLimits limits;
    if (rng() % 3 == 0) limits.minWords = rng() % 4;
    if (rng() % 3 == 0) limits.maxWords = rng() % 4;

    const Expected expected = LiteralRuns(lines, columnStart, table, targets, limits);
    const auto positions = FindRunPositions(lines, columnStart, table, targets, limits, lineBreak);
    std::vector<TargetRun> runs;
    for (const RunPosition& p : positions) runs.push_back({{p.firstWord, p.lastWord}, p.target});
    ASSERT_EQ(runs, expected.runs) << "round " << round;

    std::vector<std::size_t> lineStarts = {0};
    for (const std::string& line : text)
      lineStarts.push_back(lineStarts.back() + line.size() + lineBreak);
    for (const RunPosition& p : positions) {
      SCOPED_TRACE("round " + std::to_string(round) + " run from word " +
                   std::to_string(p.firstWord));
      ASSERT_LT(p.line, text.size());
      ASSERT_EQ(p.begin, lineStarts[p.line] + p.column);
      ASSERT_LE(p.end, document.size());
      // The bytes between the offsets are the run's words, whole, and nothing else.
      const std::string_view span = std::string_view(document).substr(p.begin, p.end - p.begin);
      std::vector<std::string> inSpan;
      for (std::string& w : SplitDocumentWords({span}))
        if (!w.empty()) inSpan.push_back(std::move(w));
      const std::vector<std::string> runWords(expected.words.begin() + p.firstWord,
                                              expected.words.begin() + p.lastWord + 1);
      ASSERT_EQ(inSpan, runWords);
      ASSERT_TRUE(span.starts_with(runWords.front()));
      ASSERT_TRUE(span.ends_with(runWords.back()));
      if (text[p.line].size() < p.end - lineStarts[p.line]) ++multiLine;
    }
    found += positions.size();
  }
  EXPECT_GT(found, 2000u);
  EXPECT_GT(multiLine, 100u);
}

TEST(RunPositions, WorkedExample) {
  // With the column start 4, "xx " of each line is not read; the second line begins at
  // offset 6 + 2 in the CR LF text.
  const std::vector<std::string_view> lines = {"xx cat", "xx the, cat"};
  const auto positions =
      FindRunPositions(lines, 4, BuildRuleTable(DefaultRulesText()), {57, 24}, {});
  EXPECT_EQ(positions, (std::vector<RunPosition>{
                           {0, 0, 3, 6, 0, 3, 1},    // cat = 24
                           {0, 1, 3, 14, 0, 3, 0},   // cat the = 57
                           {1, 2, 11, 19, 1, 3, 0},  // the cat = 57
                           {2, 2, 16, 19, 1, 8, 1},  // cat = 24
                       }));
  RunLimits two;
  two.minWords = 2;
  EXPECT_EQ(FindRunPositions(lines, 4, BuildRuleTable(DefaultRulesText()), {57, 24}, two).size(),
            2u);
}

TEST(RunPositions, ProgressRisesAndCancels) {
  struct Recorder final : ReportProgress {
    std::vector<double> told;
    std::size_t allowed = std::numeric_limits<std::size_t>::max();
    bool Continue(double done) override {
      told.push_back(done);
      return told.size() < allowed;
    }
  };
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "the cat sat ";
  const std::vector<std::string_view> lines = {text};
  const RuleTable table = BuildRuleTable(DefaultRulesText());

  Recorder all;
  const auto positions = FindRunPositions(lines, 0, table, {57, 64}, {}, 2, &all);
  // "the cat" = 57 and "cat sat" = 64 from every "the" and "cat".
  EXPECT_EQ(positions.size(), 40000u);
  ASSERT_GT(all.told.size(), 100u);
  EXPECT_EQ(all.told.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(all.told.begin(), all.told.end()));
  EXPECT_DOUBLE_EQ(all.told.back(), 1.0);

  Recorder stopping;
  stopping.allowed = 10;
  EXPECT_THROW(FindRunPositions(lines, 0, table, {57}, {}, 2, &stopping), ReportCancelled);
  EXPECT_EQ(stopping.told.size(), 10u);
}

TEST(RunPositions, RunTextsAreTheWordsSearchReads) {
  // The columns before 4 hold words that Search never reads, and would shift every index;
  // the comma is no part of a word.
  const std::vector<std::string_view> lines = {"xx cat", "xx the, cat"};
  const RuleTable table = BuildRuleTable(DefaultRulesText());
  struct Texts final : RunSink {
    std::vector<RunPosition> runs;
    std::vector<std::string> texts;
    bool Run(const RunRecord& r) override {
      runs.push_back({r.firstWord, r.lastWord, r.begin, r.end, r.line, r.column, r.target});
      r.Text(texts.emplace_back());
      return true;
    }
  } found;
  ForEachRun(lines, 4, table, {57, 24}, {}, found);
  EXPECT_EQ(found.runs, FindRunPositions(lines, 4, table, {57, 24}));
  EXPECT_EQ(found.texts, (std::vector<std::string>{"cat", "cat the", "the cat", "cat"}));
}

}  // namespace
}  // namespace tally
