// Valuation throughput of the shipped tables over 9 MB of text in their own script, the
// passages written with the accents, points and presentation forms real texts carry, and
// the time to build each table from its file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench_data.h"
#include "tally/rule_matcher.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"

namespace {

constexpr std::size_t kTextBytes = 9'000'000;

std::string ReadTable(const char* name) {
  std::ifstream in(std::string(TALLYMAKER_EXAMPLE_RULES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A passage repeated, line after line, to the size of the benchmark document.
std::string Repeated(std::string_view passage) {
  std::string text;
  text.reserve(kTextBytes + passage.size() + 2);
  while (text.size() < kTextBytes) {
    text += passage;
    text += "\r\n";
  }
  return text;
}

const std::string& GreekText() {
  static const std::string text = Repeated(
      "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος. "
      "Ἰησοῦς Χριστὸς Θεοῦ Υἱὸς Σωτήρ· ᾠδὴ ἐν τῇ ἡμέρᾳ ἐκείνῃ ϛʹ ϙʹ ϡʹ");
  return text;
}

const std::string& HebrewText() {
  static const std::string text = Repeated(
      "בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ׃ "
      "וְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ וְחֹשֶׁךְ עַל־פְּנֵי תְהוֹם שׁלום בּית");
  return text;
}

const std::string& EnglishText() {
  static const std::string text = tally::bench::EnglishLikeText(kTextBytes);
  return text;
}

// Argument 0: the walk the table chooses; 1 and 2: the dense trie walked from every
// position, or only where a byte does not decide its match alone.
void Run(benchmark::State& state, const char* tableName, const std::string& text) {
  using Walk = tally::MatcherLimits::DenseWalk;
  constexpr Walk kWalks[] = {Walk::kChosen, Walk::kGrams, Walk::kMixed};
  const tally::RuleTable table = tally::BuildRuleTableFromBytes(ReadTable(tableName));
  tally::MatcherLimits limits;
  limits.denseWalk = kWalks[state.range(0)];
  const tally::RuleMatcher matcher(tally::ListRuleSource(table.RuleKeys(), table.RuleValues()),
                                   limits);
  for (auto _ : state) benchmark::DoNotOptimize(matcher.Value(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["rules"] = static_cast<double>(table.Size());
}

void BM_ShippedGreekIsopsephy(benchmark::State& state) {
  Run(state, "greek-isopsephy.txt", GreekText());
}
BENCHMARK(BM_ShippedGreekIsopsephy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ShippedHebrewStandard(benchmark::State& state) {
  Run(state, "hebrew-standard.txt", HebrewText());
}
BENCHMARK(BM_ShippedHebrewStandard)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ShippedEnglishOrdinal(benchmark::State& state) {
  Run(state, "english-ordinal.txt", EnglishText());
}
BENCHMARK(BM_ShippedEnglishOrdinal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BuildShippedTable(benchmark::State& state) {
  static const char* const kNames[] = {"english-ordinal.txt", "hebrew-standard.txt",
                                       "greek-isopsephy.txt"};
  const std::string bytes = ReadTable(kNames[state.range(0)]);
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(tally::BuildRuleTableFromBytes(bytes));
}
BENCHMARK(BM_BuildShippedTable)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
