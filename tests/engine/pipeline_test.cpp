// The pipeline's records against a literal walk: Calculate's words split by the comma-list
// rule and valued key by key, Search's runs found by walking from every start.
#include "tally/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "engine_testing.h"
#include "literal_reference.h"
#include "literal_search.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/text_lines.h"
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
  void BeginLine(std::size_t, std::string_view prefix) override { prefixes.emplace_back(prefix); }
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
          values.push_back(
              reference::LiteralTextValue(item.text, tables[t].RuleKeys(), tables[t].RuleValues()));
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
  bool Run(const RunRecord& r) override {
    r.Text(text);
    rows.emplace_back(r.firstWord, r.lastWord, r.target, r.line, r.column, text);
    return true;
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
        values.push_back(reference::LiteralTextValue(word, table.RuleKeys(), table.RuleValues()));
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
        rest.Run(placer.Place(
            {{std::get<0>(expected[i]), std::get<1>(expected[i])}, std::get<2>(expected[i])}));
      ASSERT_TRUE(std::equal(rest.rows.begin(), rest.rows.end(), expected.begin() + from))
          << "round " << round;
    }
    found += expected.size();
  }
  EXPECT_GT(found, 1000u);
  EXPECT_GT(longRuns, 200u);
}

// Work for the parted walk, done on this thread, the last index first: no part may lean
// on another having run before it.
struct Backwards final : ParallelWork {
  unsigned threads;
  explicit Backwards(unsigned n) : threads(n) {}
  unsigned Threads() const override { return threads; }
  void For(std::size_t count, const std::function<void(std::size_t)>& work) const override {
    for (std::size_t i = count; i-- > 0;) work(i);
  }
};

// Each part's rows kept apart, then handed on to one list.
struct PartedRows final : PartedRunSink {
  std::vector<RunRows> parts;
  std::vector<RunRow> rows;
  explicit PartedRows(std::size_t n) : parts(n) {}
  RunSink& Part(std::size_t part) override { return parts[part]; }
  bool HandOn(std::size_t part) override {
    rows.insert(rows.end(), parts[part].rows.begin(), parts[part].rows.end());
    parts[part].rows.clear();
    return true;
  }
};

TEST(Pipeline, RunsInPartsAreTheOneWalksRuns) {
  std::mt19937 rng(2525);
  std::size_t found = 0;
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> text(1 + rng() % 8);
    for (auto& line : text) line = RandomLine(rng, kPieces, kGaps);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    const int32_t columnStart = rng() % 3 == 0 ? static_cast<int32_t>(rng() % 5) : 0;
    const RuleTable table = BuildRuleTable(kRules[rng() % std::size(kRules)]);
    const std::vector<int32_t> targets = {static_cast<int32_t>(rng() % 8), 24};
    RunLimits limits;
    if (rng() % 3 == 0) limits.maxWords = 1 + rng() % 3;

    RunRows one;
    ForEachRun(lines, columnStart, table, targets, limits, one, kNoOffsets);
    const unsigned threads = 1 + rng() % 3;
    PartedRows parted(threads);
    // Ranges from a byte (a run each) to more than the document.
    const std::size_t rangeBytes = std::size_t{1} << (rng() % 12);
    EXPECT_TRUE(ForEachRun(lines, columnStart, table, targets, limits, Backwards(threads), parted,
                           rangeBytes));
    ASSERT_EQ(parted.rows, one.rows) << "round " << round << ", ranges of " << rangeBytes;
    found += one.rows.size();
  }
  EXPECT_GT(found, 1000u);
}

// A sink that says "stop" at its nth run gets no run after it, in every form of the walk.
TEST(Pipeline, ASinkStopsTheWalk) {
  const std::string text = "the cat sat on a mat\r\nthe cat sat\r\non the mat the cat";
  const std::vector<std::string_view> lines = SplitLines(text);
  const RuleTable table = BuildRuleTable(DefaultRulesText());
  const std::vector<int32_t> targets = {64, 33};
  struct Stopping final : RunSink {
    std::size_t stopAt;
    std::vector<std::size_t> firsts;
    explicit Stopping(std::size_t n) : stopAt(n) {}
    bool Run(const RunRecord& r) override {
      firsts.push_back(r.firstWord);
      return firsts.size() != stopAt;
    }
  };
  struct StoppingParts final : PartedRunSink {
    std::vector<Stopping> parts;
    std::vector<std::size_t> firsts;
    explicit StoppingParts(std::size_t stopAt) : parts(2, Stopping(stopAt)) {}
    RunSink& Part(std::size_t part) override { return parts[part]; }
    bool HandOn(std::size_t part) override {
      firsts.insert(firsts.end(), parts[part].firsts.begin(), parts[part].firsts.end());
      parts[part].firsts.clear();
      return true;
    }
  };
  RunWalk asFound;
  asFound.order = RunOrder::AsFound;
  RunWalk noOffsets;
  noOffsets.lineBreakBytes = kNoOffsets;
  const std::vector<std::string_view> words = DocumentWords(lines, 0);
  RunWalk keptWords;
  keptWords.words = &words;
  using Walk = std::function<bool(std::size_t, std::vector<std::size_t>&)>;
  auto walking = [&](const RunWalk& walk) -> Walk {
    return [&, walk](std::size_t stopAt, std::vector<std::size_t>& firsts) {
      Stopping sink(stopAt);
      const bool whole = ForEachRun(lines, 0, table, targets, sink, walk);
      firsts = sink.firsts;
      return whole;
    };
  };
  const struct {
    const char* name;
    Walk walk;
  } forms[] = {
      {"by first word", walking({})},
      {"without offsets", walking(noOffsets)},
      {"with the words kept", walking(keptWords)},
      {"as found", walking(asFound)},
      {"in parts of a run each",
       [&](std::size_t stopAt, std::vector<std::size_t>& firsts) {
         StoppingParts sink(stopAt);
         const bool whole = ForEachRun(lines, 0, table, targets, {}, Backwards(2), sink, 1);
         firsts = sink.firsts;
         return whole;
       }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    std::vector<std::size_t> all;
    ASSERT_TRUE(form.walk(0, all));
    ASSERT_GE(all.size(), 6u);
    // Parts of one run each stop with the range, so the nth run of the walk is each
    // part's first.
    const bool parted = std::string_view(form.name).starts_with("in parts");
    for (std::size_t stopAt : {std::size_t{1}, std::size_t{3}, all.size()}) {
      std::vector<std::size_t> got;
      EXPECT_FALSE(form.walk(parted ? 1 : stopAt, got)) << stopAt;
      if (parted) {
        // The first wave's two parts each took one run and said stop: the first is handed
        // on, and the walk ends with it.
        EXPECT_EQ(got, std::vector<std::size_t>(all.begin(), all.begin() + 1));
        break;
      }
      EXPECT_EQ(got, std::vector<std::size_t>(all.begin(), all.begin() + stopAt)) << stopAt;
    }
  }
}

// Handing the runs on is cancelled between two runs, not only valuing.
TEST(Pipeline, ACancelStopsHandingRunsOn) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "the cat sat on a mat ";
  const std::vector<std::string_view> lines = {text};
  const RuleTable table = BuildRuleTable(DefaultRulesText());
  struct Cancel final : ReportProgress {
    bool Continue(double done) override { return done < 0.75; }
  };
  for (RunOrder order : {RunOrder::ByFirstWord, RunOrder::AsFound}) {
    struct Counted final : RunSink {
      std::size_t runs = 0;
      bool Run(const RunRecord&) override { return ++runs, true; }
    } all, cancelled;
    RunWalk walk;
    walk.order = order;
    ForEachRun(lines, 0, table, {64}, all, walk);
    Cancel cancel;
    walk.progress = &cancel;
    EXPECT_THROW(ForEachRun(lines, 0, table, {64}, cancelled, walk), ReportCancelled);
    EXPECT_GT(cancelled.runs, all.runs / 4);
    EXPECT_LT(cancelled.runs, all.runs * 3 / 4);
  }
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
