// Calculate and Search for numeric over a 9 MB English-like document (about 1.5 million
// words) with the default rules, from source lines to finished report lines.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <string>

#include "bench_data.h"
#include "tally/collation.h"
#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"
#include "engine_testing.h"

namespace {

const std::string& Text() {
  static const std::string text = tally::bench::EnglishLikeText(9'000'000);
  return text;
}

const std::vector<std::string_view>& Lines() {
  static const std::vector<std::string_view> lines = tally::SplitLines(Text());
  return lines;
}

const tally::RuleTable& DefaultRules() {
  static const tally::RuleTable table = tally::BuildRuleTable(tally::DefaultRulesText());
  return table;
}

void BM_Calculate(benchmark::State& state) {
  const bool html = state.range(0) != 0;
  for (auto _ : state) {
    auto report = tally::CalculateReport(Lines(), 0, html, "/texts/english.txt", DefaultRules());
    benchmark::DoNotOptimize(report.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_Calculate)->Arg(0)->Arg(1)->ArgName("html")->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
  const auto target = static_cast<int32_t>(state.range(0));
  const tally::Collation collation(tally::TextEncoding::Utf8, "");
  std::size_t entries = 0;
  for (auto _ : state) {
    auto report =
        tally::SearchReport(Lines(), 0, false, "/texts/english.txt", DefaultRules(), target,
                            collation);
    entries = report.size();
    benchmark::DoNotOptimize(report.data());
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
// 2000000000 lies above the document's total: every walk runs to the end of the text.
BENCHMARK(BM_Search)->Arg(64)->Arg(0)->Arg(-5)->Arg(2000000000)->ArgName("target")
    ->Unit(benchmark::kMillisecond);

// A rule of negative value: the sums fall as well as rise, and the search takes the
// stack of prefix-sum records instead of two running sums.
void BM_SearchNegativeRule(benchmark::State& state) {
  std::string rules(tally::DefaultRulesText());
  rules.replace(rules.find("e=5"), 3, "e=-5");
  const tally::RuleTable table = tally::BuildRuleTable(rules);
  const tally::Collation collation(tally::TextEncoding::Utf8, "");
  const auto target = static_cast<int32_t>(state.range(0));
  std::size_t entries = 0;
  for (auto _ : state) {
    auto report = tally::SearchReport(Lines(), 0, false, "/texts/english.txt", table, target,
                                      collation);
    entries = report.size();
    benchmark::DoNotOptimize(report.data());
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_SearchNegativeRule)->Arg(64)->Arg(2000000000)->ArgName("target")
    ->Unit(benchmark::kMillisecond);

// Each letter its place times `factor`: with 1000 or -1000 the running sums wrap around
// 32 bits about twenty times over the document, and for the targets below most walks run
// far (to the end of the text for 2147483647). "vs_default" is the search's time over
// that of the default rules and the target 64, run in turn with it so that both meet
// the same load.
std::string ScaledRules(int factor) {
  std::string rules;
  for (int place = 1; place <= 26; ++place)
    rules += std::string(1, static_cast<char>('a' + place - 1)) + "=" +
             std::to_string(place * factor) + "\r\n";
  return rules;
}

void BM_SearchScaledRules(benchmark::State& state) {
  const tally::RuleTable table =
      tally::BuildRuleTable(ScaledRules(static_cast<int>(state.range(0))));
  const auto target = static_cast<int32_t>(state.range(1));
  const tally::Collation collation(tally::TextEncoding::Utf8, "");
  auto seconds = [&](const tally::RuleTable& rules, int32_t wanted, std::size_t& entries) {
    const auto begin = std::chrono::steady_clock::now();
    auto report =
        tally::SearchReport(Lines(), 0, false, "/texts/english.txt", rules, wanted, collation);
    benchmark::DoNotOptimize(report.data());
    entries = report.size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  };
  std::size_t entries = 0, defaultEntries = 0;
  double scaled = 0, byDefault = 0;
  for (auto _ : state) {
    scaled += seconds(table, target, entries);
    state.PauseTiming();
    byDefault += seconds(DefaultRules(), 64, defaultEntries);
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["vs_default"] = scaled / byDefault;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_SearchScaledRules)
    ->ArgNames({"factor", "target"})
    ->ArgsProduct({{1000, -1000}, {2147483647, 0, -1}})
    ->Unit(benchmark::kMillisecond);

// Writing the plain Calculate report as "results.txt" holds it.
void BM_CalculateReportBytes(benchmark::State& state) {
  auto report = tally::CalculateReport(Lines(), 0, false, "/texts/english.txt", DefaultRules());
  for (auto _ : state) benchmark::DoNotOptimize(tally::ReportBytes(report));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_CalculateReportBytes)->Unit(benchmark::kMillisecond);

// A report far larger than its document: 40 KB of random "a" and "b" words, a=1, b=1 and
// the target 10000 give about 10,000 distinct entries of 20 KB each, some 200 MB, written
// to a file as they are made. peak_MiB is the process's peak resident memory: run this
// benchmark alone (--benchmark_filter=LargeReport) for it to mean the report's.
void BM_SearchLargeReportToFile(benchmark::State& state) {
  const std::string text = tally::bench::RandomAbText(40'000);
  const std::vector<std::string_view> lines = tally::SplitLines(text);
  const tally::RuleTable table = tally::BuildRuleTable("a=1\nb=1\n");
  const tally::Collation collation(tally::TextEncoding::Utf8, "");
  char folder[] = "/tmp/tally-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/results.txt";
  for (auto _ : state)
    tally::WriteSearchReport(lines, 0, false, "Untitled", table, 10000, collation, path);
  struct stat st {};
  ::stat(path.c_str(), &st);
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["report_MB"] = static_cast<double>(st.st_size) / 1e6;
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  ::unlink(path.c_str());
  ::rmdir(folder);
}
BENCHMARK(BM_SearchLargeReportToFile)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
