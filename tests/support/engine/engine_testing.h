#pragma once
// Forms of the engine's functions that only tests and benchmarks need: a rule table from
// a literal text, and reports kept whole as lines instead of streamed.
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tally/collation.h"
#include "tally/report.h"
#include "tally/rule_table.h"

namespace tally {

// A random line of up to five words, each of one or two pieces, between gaps (sometimes
// one before the first); now and then a NUL and more after it, which is no part of the
// line's words.
std::string RandomLine(std::mt19937& rng, std::span<const char* const> pieces,
                       std::span<const char* const> gaps);

// BuildRuleTableFromBytes of a copy of the text.
RuleTable BuildRuleTable(std::string_view fileBytes);

// Keeps the lines.
class ReportLines final : public ReportSink {
 public:
  void Add(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

std::vector<std::string> CalculateReport(const std::vector<std::string_view>& lines,
                                         int32_t columnStart, bool html,
                                         std::string_view fileName, const RuleTable& table);
std::vector<std::string> SearchReport(const std::vector<std::string_view>& lines,
                                      int32_t columnStart, bool html,
                                      std::string_view fileName, const RuleTable& table,
                                      int32_t target, const Collation& collation);

// The reports written straight to the file, as a document window writes them.
void WriteCalculateReport(const std::vector<std::string_view>& lines, int32_t columnStart,
                          bool html, std::string_view fileName, const RuleTable& table,
                          const std::string& path = kResultsFileName);
void WriteSearchReport(const std::vector<std::string_view>& lines, int32_t columnStart,
                       bool html, std::string_view fileName, const RuleTable& table,
                       int32_t target, const Collation& collation,
                       const std::string& path = kResultsFileName);

// The report as "results.txt" holds it: every line followed by CR LF.
std::string ReportBytes(const std::vector<std::string>& report);

// Creates or replaces the file; fails with "Cannot create file %s".
void WriteReport(const std::vector<std::string>& report,
                 const std::string& path = kResultsFileName);

}  // namespace tally
