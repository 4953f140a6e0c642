/*
 * Runs the report engine for Calculate and Search for numeric into "results.txt", both through
 * WriteReport, which owns the file, its progress dialog and the decision whether to return the
 * bytes written. The engine call comes in as a ReportMaker closure over a ReportInputs; its lines
 * are string views into its own bytes. Writing takes place inside the progress dialog's scope, so
 * the dialog has closed before any question about a large report is asked.
 */
#include "window/ReportCommands.h"

#include "platform/Application.h"
#include "platform/ProgressWatch.h"
#include "tally/collation.h"
#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/text_lines.h"

namespace tally::shell {

ReportInputs::ReportInputs(std::string bytes, std::string fileName, bool html, int32_t columnStart,
                           TextEncoding encoding, std::string source)
    : bytes(std::move(bytes)), lines(SplitLines(this->bytes)), fileName(std::move(fileName)),
      html(html), columnStart(columnStart), encoding(encoding), source(std::move(source)) {}

ShownReport WriteCalculateReport(const ReportInputs& in, const RuleTable& table) {
  return WriteReport(
      [&](ReportSink& sink, ReportProgress& progress) {
        CalculateReport(in.lines, table, sink,
                        {.columnStart = in.columnStart,
                         .html = in.html,
                         .fileName = in.fileName,
                         .progress = &progress});
      },
      kLargeReportBytes, in.source);
}

std::optional<int32_t> AskSearchTarget() {
  const std::optional<QString> entry = platform::Application().dialogs().InputBox(
      QStringLiteral("Input Box"), QStringLiteral("Prompt"), QStringLiteral("93"));
  if (!entry) return std::nullopt;
  // Text that does not parse as an integer becomes 0.
  return ParseIntegerOr(entry->toStdString(), 0);
}

ShownReport WriteSearchReport(const ReportInputs& in, const RuleTable& table, int32_t target) {
  // The collation is built from the document's encoding, so the search compares words as that
  // encoding orders them.
  const Collation collation(in.encoding);
  return WriteReport(
      [&](ReportSink& sink, ReportProgress& progress) {
        SearchReport(in.lines, table, target, collation, sink,
                     {.columnStart = in.columnStart,
                      .html = in.html,
                      .fileName = in.fileName,
                      .progress = &progress});
      },
      kLargeReportBytes, in.source);
}

namespace {

QString LargeReportQuestion(std::size_t bytes) {
  // Adding half a megabyte (1 << 19) before the shift rounds to the nearest megabyte: 67108864 +
  // 600000 bytes gives 65, but 67108864 + 500000 gives 64.
  const std::size_t megabytes = (bytes + (1 << 19)) >> 20;
  return QStringLiteral("%1 is %2 MB. Open it in a window?")
      .arg(QString::fromLatin1(kResultsFileName))
      .arg(static_cast<qulonglong>(megabytes));
}

}  // namespace

ShownReport WriteReport(const ReportMaker& make, std::size_t largeReport,
                        const std::string& source) {
  // The file is an optional declared outside the block so it outlives the progress dialog, which
  // is closed at the block's end.
  std::optional<ReportFile> file;
  {
    // Cancel is offered only until the file is whole: the dialog closes before it is shown.
    platform::ProgressWatch progress(QStringLiteral("Writing results.txt..."));
    file.emplace(kResultsFileName, FileWriter::FifoOpen::FailWithoutReader,
                 FileWriter::Naming::Fixed);
    file->NoWiderThan(source);
    file->KeepUpTo(largeReport);
    try {
      make(*file, progress);
    } catch (const ReportCancelled&) {
      return std::nullopt;  // the file, never finished, leaves the old one as it was
    }
    // Finishing inside the block completes the file while Cancel can still be offered.
    file->Finish();
  }
  // What was written is shown; by its name the file could be another by now.
  if (const std::string* kept = file->Kept()) return *kept;
  // When Kept gives nothing, the report went beyond largeReport, and its bytes are read back only
  // on a Yes.
  if (platform::Application().dialogs().Confirm(LargeReportQuestion(file->Size())) !=
      platform::ConfirmAnswer::Yes)
    return std::nullopt;
  // Even on a Yes, the bytes are read back from disk within ReadLimit().
  return file->ReadBack(ReadLimit());
}

}  // namespace tally::shell
