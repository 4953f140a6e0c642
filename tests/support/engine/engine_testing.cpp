#include "engine_testing.h"

#include "tally/text_lines.h"

namespace tally {

namespace {

ReportOptions Options(int32_t columnStart, bool html, std::string_view fileName) {
  ReportOptions options;
  options.columnStart = columnStart;
  options.html = html;
  options.fileName = fileName;
  return options;
}

}  // namespace

RuleTable BuildRuleTable(std::string_view fileBytes) {
  return BuildRuleTableFromBytes(std::string(fileBytes));
}

std::vector<std::string> CalculateReport(const std::vector<std::string_view>& lines,
                                         int32_t columnStart, bool html,
                                         std::string_view fileName, const RuleTable& table) {
  ReportLines report;
  report.lines.reserve(html ? 3 * lines.size() + 4 : lines.size() + 1);
  CalculateReport(lines, table, report,
                  Options(columnStart, html, fileName));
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
  for (const std::string& line : report) file.Add(line);
  file.Finish();
}

}  // namespace tally
