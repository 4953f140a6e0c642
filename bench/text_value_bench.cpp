// Valuation throughput over a 9 MB English-like text.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "tally/rule_matcher.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "engine_testing.h"

namespace {

const std::string& Text() {
  static const std::string text = tally::bench::EnglishLikeText(9'000'000);
  return text;
}

void Run(benchmark::State& state, const tally::RuleTable& table) {
  const std::string& text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(tally::TextValue(text, table));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TextValueDefaultRules(benchmark::State& state) {
  Run(state, tally::BuildRuleTable(tally::DefaultRulesText()));
}
BENCHMARK(BM_TextValueDefaultRules)->Unit(benchmark::kMillisecond);

void BM_TextValue1000Rules(benchmark::State& state) {
  Run(state, tally::BuildRuleTable(tally::bench::RandomRulesFile(1000, 8)));
}
BENCHMARK(BM_TextValue1000Rules)->Unit(benchmark::kMillisecond);

// The same rules through the compact automaton, which tables take when their dense trie
// would be too large or a key is longer than 64 bytes.
void BM_TextValue1000RulesCompact(benchmark::State& state) {
  const tally::RuleTable table = tally::BuildRuleTable(tally::bench::RandomRulesFile(1000, 8));
  const tally::RuleMatcher compact(tally::ListRuleSource(table.RuleKeys(), table.RuleValues()),
                                   tally::MatcherLimits{0, 0, std::size_t{16} << 20});
  const std::string& text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(compact.Value(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextValue1000RulesCompact)->Unit(benchmark::kMillisecond);

// The walk of the same table with its keys in the 1-8 byte range and common English
// digraphs, so that most positions continue into the trie.
void BM_TextValueEnglishDigraphs(benchmark::State& state) {
  std::string rules(tally::DefaultRulesText());
  for (const char* k : {"th", "he", "in", "er", "an", "re", "on", "at", "en", "nd", "the",
                        "ing", "and", "tion", "ould", "ough", "ment", "through"})
    rules += std::string(k) + "=50\r\n";
  Run(state, tally::BuildRuleTable(rules + tally::bench::RandomRulesFile(975, 8)));
}
BENCHMARK(BM_TextValueEnglishDigraphs)->Unit(benchmark::kMillisecond);

// Building a table from a rules file's bytes, which happens whenever the file changed.
void BM_BuildRuleTable(benchmark::State& state) {
  const std::string rules = state.range(0) == 26
                                ? std::string(tally::DefaultRulesText())
                                : tally::bench::RandomRulesFile(static_cast<std::size_t>(state.range(0)), 8);
  for (auto _ : state) benchmark::DoNotOptimize(tally::BuildRuleTable(rules));
}
BENCHMARK(BM_BuildRuleTable)->Arg(26)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
