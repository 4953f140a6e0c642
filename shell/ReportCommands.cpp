#include "ReportCommands.h"

#include "platform/Application.h"
#include "platform/ProgressWatch.h"
#include "tally/collation.h"
#include "tally/integer_text.h"
#include "tally/text_lines.h"

namespace tally::shell {

ReportInputs::ReportInputs(std::string bytes, std::string fileName, bool html,
                           int32_t columnStart, TextEncoding encoding)
    : bytes(std::move(bytes)),
      lines(SplitLines(this->bytes)),
      fileName(std::move(fileName)),
      html(html),
      columnStart(columnStart),
      encoding(encoding) {}

ReportOutcome WriteCalculateReport(const ReportInputs& in, const RuleTable& table) {
  return WriteReport([&](ReportSink& sink, ReportProgress& progress) {
    CalculateReport(in.lines, in.columnStart, in.html, in.fileName, table, sink, &progress);
  });
}

std::optional<int32_t> AskSearchTarget() {
  const std::optional<QString> entry = platform::Application().dialogs().InputBox(
      QStringLiteral("Input Box"), QStringLiteral("Prompt"), QStringLiteral("93"));
  if (!entry) return std::nullopt;
  return ParseIntegerOr(entry->toStdString(), 0);
}

ReportOutcome WriteSearchReport(const ReportInputs& in, const RuleTable& table,
                                int32_t target) {
  const Collation collation(in.encoding);
  return WriteReport([&](ReportSink& sink, ReportProgress& progress) {
    SearchReport(in.lines, in.columnStart, in.html, in.fileName, table, target, collation, sink,
                 &progress);
  });
}

ReportOutcome WriteReport(const ReportMaker& make) {
  // Cancel is offered only until the file is whole: the dialog closes before it is read.
  platform::ProgressWatch progress(QStringLiteral("Writing results.txt..."));
  ReportFile file(kResultsFileName);
  try {
    make(file, progress);
  } catch (const ReportCancelled&) {
    return ReportOutcome::Cancelled;  // the file, never finished, leaves the old one as it was
  }
  file.Finish();
  return ReportOutcome::Written;
}

}  // namespace tally::shell
