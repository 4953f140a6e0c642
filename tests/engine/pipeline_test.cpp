// The pipeline's records against a literal walk: Calculate's words split by the comma-list
// rule and valued key by key, Search's runs found by walking from every start.
#include "tally/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

#include "engine_testing.h"
#include "literal_reference.h"
#include "literal_search.h"
#include "tally/integer_text.h"
#include "tally/word_split.h"

namespace tally {
namespace {

const char* const kPieces[] = {"a", "b", "ab", "AB", "c", "x", "\xC3\xA9", "\xE9", "\"q\"", "\"q"};
const char* const kGaps[] = {" ", "  ", ",", ", ", ",,", "-", "\t", "&", "\r"};

const char* const kRules[] = {
    "a=1\r\nb=2\r\nc=3\r\nx=24\r\nq=7\r\n",
    "a=1\r\nb=-2\r\nab=5\r\nc=0\r\n\xE9=4\r\n\xC3\xA9=4\r\nx=-1\r\n",
    "a=2147483647\r\nb=1\r\nx=-2147483647\r\n",
};

// One record as a comparable tuple: line, column, text and the values under each table.
using WordRow = std::tuple<std::size_t, std::size_t, std::string, std::vector<int32_t>>;

struct Recorded final : LineWordSink {
  std::size_t tables;
  std::vector<WordRow> words;
  std::vector<std::string> prefixes;
  std::vector<std::vector<int32_t>> lineTotals;
  std::vector<int32_t> documentTotals;
  explicit Recorded(std::size_t n) : tables(n) {}
  void BeginLine(std::size_t, std::string_view prefix) override {
    prefixes.emplace_back(prefix);
  }
  void Word(const LineWord& w, const int32_t* values) override {
    words.emplace_back(w.line, w.column, std::string(w.text),
                       std::vector<int32_t>(values, values + tables));
  }
  void EndLine(const int32_t* totals) override { lineTotals.emplace_back(totals, totals + tables); }
  void EndDocument(const int32_t* totals) override {
    documentTotals.assign(totals, totals + tables);
  }
};

TEST(Pipeline, LineWordsMatchTheLiteralSplitAndValues) {
  std::mt19937 rng(2323);
  std::size_t quoted = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::string> text(rng() % 5);
    for (auto& line : text) line = RandomLine(rng, kPieces, kGaps);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    const int32_t columnStart = rng() % 3 == 0 ? static_cast<int32_t>(rng() % 5) : 0;
    const std::vector<RuleTable> tables = {BuildRuleTable(kRules[rng() % std::size(kRules)]),
                                           BuildRuleTable(kRules[rng() % std::size(kRules)])};

    std::vector<WordRow> expected;
    std::vector<std::vector<int32_t>> expectedLines;
    std::vector<int32_t> expectedDocument(tables.size(), 0);
    for (std::size_t l = 0; l < text.size(); ++l) {
      const std::string_view part = CountedPart(text[l], columnStart);
      const std::size_t before = text[l].size() - part.size();
      std::vector<int32_t> lineTotal(tables.size(), 0);
      for (const PlacedItem& item : SplitLineWordsPlaced(part)) {
        std::vector<int32_t> values;
        for (std::size_t t = 0; t < tables.size(); ++t) {
          values.push_back(reference::LiteralTextValue(item.text, tables[t].RuleKeys(),
                                                       tables[t].RuleValues()));
          lineTotal[t] = WrapAdd(lineTotal[t], values.back());
          expectedDocument[t] = WrapAdd(expectedDocument[t], values.back());
        }
        expected.emplace_back(l, before + item.offset, item.text, values);
        quoted += text[l][before + item.offset] == '"';
      }
      expectedLines.push_back(lineTotal);
    }

    Recorded got(tables.size());
    ValueLineWords(lines, columnStart, {&tables[0], &tables[1]}, got);
    ASSERT_EQ(got.words, expected) << "round " << round;
    ASSERT_EQ(got.lineTotals, expectedLines) << "round " << round;
    ASSERT_EQ(got.documentTotals, expectedDocument) << "round " << round;
    for (std::size_t l = 0; l < text.size(); ++l)
      ASSERT_EQ(got.prefixes[l], LinePrefix(text[l], columnStart)) << "round " << round;
  }
  EXPECT_GT(quoted, 200u);
}

// A run as a comparable tuple: first and last word, target, line, column and its text.
using RunRow =
    std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, std::size_t, std::string>;

struct RunRows final : RunSink {
  std::vector<RunRow> rows;
  std::string text;
  void Run(const RunRecord& r) override {
    r.Text(text);
    rows.emplace_back(r.firstWord, r.lastWord, r.target, r.line, r.column, text);
  }
};

TEST(Pipeline, RunRecordsMatchTheLiteralWalkFromEveryPlacer) {
  std::mt19937 rng(2424);
  std::size_t found = 0, longRuns = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::string> text(rng() % 6);
    for (auto& line : text) line = RandomLine(rng, kPieces, kGaps);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    const int32_t columnStart = rng() % 3 == 0 ? static_cast<int32_t>(rng() % 5) : 0;
    const RuleTable table = BuildRuleTable(kRules[rng() % std::size(kRules)]);
    const int32_t pool[] = {0, 1, 2, 3, 5, 7, 24, -1, 2147483647};
    std::vector<int32_t> targets;
    for (std::size_t i = 0, n = 1 + rng() % 3; i < n; ++i)
      targets.push_back(pool[rng() % std::size(pool)]);

    // The literal words, each with its line and column found by searching the line for
    // it from where the last word ended.
    struct Placed {
      std::string text;
      std::size_t line, column;
    };
    std::vector<Placed> words;
    std::vector<int32_t> values;
    for (std::size_t l = 0; l < text.size(); ++l) {
      const std::string_view part = CountedPart(text[l], columnStart);
      std::size_t from = text[l].size() - part.size();
      for (const std::string& word : SplitDocumentWords({part})) {
        if (word.empty()) continue;
        const std::size_t at = text[l].find(word, from);
        words.push_back({word, l, at});
        from = at + word.size();
        values.push_back(
            reference::LiteralTextValue(word, table.RuleKeys(), table.RuleValues()));
      }
    }
    std::vector<RunRow> expected;
    for (std::size_t t = 0; t < targets.size(); ++t)
      for (const WordRun& run : reference::LiteralTargetRuns(values, targets[t])) {
        std::string joined;
        for (std::size_t w = run.first; w <= run.last; ++w)
          joined += (w > run.first ? " " : "") + words[w].text;
        expected.emplace_back(run.first, run.last, t, words[run.first].line,
                              words[run.first].column, joined);
        longRuns += run.last > run.first;
      }
    std::sort(expected.begin(), expected.end());

    RunRows withOffsets, withoutOffsets;
    ForEachRun(lines, columnStart, table, targets, {}, withOffsets);
    ForEachRun(lines, columnStart, table, targets, {}, withoutOffsets, kNoOffsets);
    ASSERT_EQ(withOffsets.rows, expected) << "round " << round;
    ASSERT_EQ(withoutOffsets.rows, expected) << "round " << round;

    // A placer started from a cursor on a later run's first word, as a range of a split
    // file starts, places the runs from there alike.
    if (expected.size() > 1) {
      const std::size_t from = expected.size() / 2;
      DocumentWordCursor at(lines, columnStart);
      at.MoveTo(std::get<0>(expected[from]));
      RunPlacer placer(at);
      RunRows rest;
      for (std::size_t i = from; i < expected.size(); ++i)
        rest.Run(placer.Place({{std::get<0>(expected[i]), std::get<1>(expected[i])},
                               std::get<2>(expected[i])}));
      ASSERT_TRUE(std::equal(rest.rows.begin(), rest.rows.end(), expected.begin() + from))
          << "round " << round;
    }
    found += expected.size();
  }
  EXPECT_GT(found, 1000u);
  EXPECT_GT(longRuns, 200u);
}

TEST(Pipeline, WordValuesAgreeWhateverHoldsTheWords) {
  const std::vector<std::string_view> lines = {"xx the cat", "", "sat, on-the mat"};
  const RuleTable table = BuildRuleTable(DefaultRulesText());
  const std::vector<int32_t> expected = {48, 33, 24, 40, 29, 33, 34};
  EXPECT_EQ(DocumentWordValues(lines, 0, table), expected);
  EXPECT_EQ(WordValues({"xx", "the", "cat", "sat", "on", "the", "mat"}, table), expected);
  std::vector<int32_t> out(4);
  EXPECT_EQ(ValueRemainingWords(DocumentWordCursor(lines, 0, 2), table, out.data()), 4u);
  EXPECT_EQ(out, std::vector<int32_t>(expected.begin() + 3, expected.end()));
}

}  // namespace
}  // namespace tally
