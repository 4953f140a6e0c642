/*
 * Test helpers that run the engine's calculate and search reports from loose arguments. The
 * arguments are packed into one ReportOptions, and the report goes either into a ReportLines that
 * keeps each line in memory or into a ReportFile that is streamed and then finished. RandomLine
 * makes varied input lines from a seeded generator, so runs repeat.
 */
#include "engine_testing.h"

#include "tally/text_lines.h"

namespace tally {

namespace {

// Sets only these three fields; every other ReportOptions field keeps its default.
ReportOptions Options(int32_t columnStart, bool html, std::string_view fileName) {
  ReportOptions options;
  options.columnStart = columnStart;
  options.html = html;
  options.fileName = fileName;
  return options;
}

}  // namespace

std::string RandomLine(std::mt19937& rng, std::span<const char* const> pieces,
                       std::span<const char* const> gaps) {
  std::string line;
  // One chance in four that the line opens with a gap.
  if (rng() % 4 == 0) line += gaps[rng() % gaps.size()];
  // Between zero and five words; zero words gives an empty line unless a leading gap or NUL tail
  // is added.
  for (int i = 0, words = static_cast<int>(rng() % 6); i < words; ++i) {
    if (i > 0) line += gaps[rng() % gaps.size()];
    for (int k = 0, parts = 1 + static_cast<int>(rng() % 2); k < parts; ++k)
      line += pieces[rng() % pieces.size()];
  }
  // The length 3 is needed: built from a plain literal, the string would stop at the NUL and
  // append nothing.
  if (rng() % 10 == 0) line += std::string("\0 a", 3);
  return line;
}

RuleTable BuildRuleTable(std::string_view fileBytes) {
  return BuildRuleTableFromBytes(std::string(fileBytes));
}

std::vector<std::string> CalculateReport(const std::vector<std::string_view>& lines,
                                         int32_t columnStart, bool html,
                                         std::string_view fileName, const RuleTable& table) {
  ReportLines report;
  // Only a capacity guess: html takes three per line plus four, so 10 lines reserve 34, otherwise
  // 11.
  report.lines.reserve(html ? 3 * lines.size() + 4 : lines.size() + 1);
  CalculateReport(lines, table, report,
                  Options(columnStart, html, fileName));
  // Moves the collected lines out rather than copying them.
  return std::move(report.lines);
}

std::vector<std::string> SearchReport(const std::vector<std::string_view>& lines,
                                      int32_t columnStart, bool html,
                                      std::string_view fileName, const RuleTable& table,
                                      int32_t target, const Collation& collation) {
  ReportLines report;
  SearchReport(lines, table, target, collation, report,
               Options(columnStart, html, fileName));
  return std::move(report.lines);
}

void WriteCalculateReport(const std::vector<std::string_view>& lines, int32_t columnStart,
                          bool html, std::string_view fileName, const RuleTable& table,
                          const std::string& path) {
  ReportFile file(path);
  CalculateReport(lines, table, file,
                  Options(columnStart, html, fileName));
  // Finish runs only after the whole report has been added to the file.
  file.Finish();
}

void WriteSearchReport(const std::vector<std::string_view>& lines, int32_t columnStart,
                       bool html, std::string_view fileName, const RuleTable& table,
                       int32_t target, const Collation& collation, const std::string& path) {
  ReportFile file(path);
  SearchReport(lines, table, target, collation, file,
               Options(columnStart, html, fileName));
  file.Finish();
}

std::string ReportBytes(const std::vector<std::string>& report) {
  return JoinLinesCrLf(report);
}

void WriteReport(const std::vector<std::string>& report, const std::string& path) {
  ReportFile file(path);
  // Adds the lines in order, then finishes the file as the report writers do.
  for (const std::string& line : report) file.Add(line);
  file.Finish();
}

}  // namespace tally
