#include "ReportCommands.h"

#include <optional>
#include <string_view>

#include "MDIEdit.h"
#include "MDIFrame.h"
#include "RulesCheck.h"
#include "platform/Application.h"
#include "platform/BusyCursor.h"
#include "platform/DocumentCodec.h"
#include "platform/ProgressWatch.h"
#include "tally/collation.h"
#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/text_lines.h"

namespace tally::shell {

namespace {

// What a report reads of its window, taken at one moment.
struct ReportSource {
  std::string bytes;
  std::vector<std::string_view> lines;  // into bytes
  std::string fileName;                 // in the document's encoding, as the report holds it
  bool html = false;
};

ReportSource ReadSource(const TEditForm& source) {
  ReportSource in;
  in.bytes = source.DocumentBytes();
  in.lines = SplitLines(in.bytes);
  in.fileName = platform::EncodeDocument(source.FileName, source.Encoding());
  in.html = source.HTMLoutput1->isChecked();
  return in;
}

// The reports read whole lines, so word wrap goes off, and stays off afterwards.
void SwitchWordWrapOff(TEditForm& source) {
  if (source.Wordwrap1->isChecked()) source.Wordwrap1Click(source.Wordwrap1);
  source.Editor->viewport()->update();
}

}  // namespace

void RunCalculate(TEditForm& source) {
  const std::optional<RuleTable> table = CheckedRuleTable(source);
  if (!table) return;
  SwitchWordWrapOff(source);
  platform::BusyCursor busy;
  const ReportSource in = ReadSource(source);
  ShowReport(source, [&](ReportSink& sink, ReportProgress& progress) {
    CalculateReport(in.lines, ColumnStart, in.html, in.fileName, *table, sink, &progress);
  });
}

void RunSearch(TEditForm& source) {
  const std::optional<QString> entry = platform::Application().dialogs().InputBox(
      QStringLiteral("Input Box"), QStringLiteral("Prompt"), QStringLiteral("93"));
  if (!entry) return;
  const int32_t target = ParseIntegerOr(entry->toStdString(), 0);
  const std::optional<RuleTable> table = CheckedRuleTable(source);
  if (!table) return;
  SwitchWordWrapOff(source);
  platform::BusyCursor busy;
  const ReportSource in = ReadSource(source);
  const Collation collation(source.Encoding());
  ShowReport(source, [&](ReportSink& sink, ReportProgress& progress) {
    SearchReport(in.lines, ColumnStart, in.html, in.fileName, *table, target, collation, sink,
                 &progress);
  });
}

QString LargeReportQuestion(std::size_t bytes) {
  const std::size_t megabytes = (bytes + (1 << 19)) >> 20;
  return QStringLiteral("%1 is %2 MB. Open it in a window?")
      .arg(QString::fromLatin1(kResultsFileName))
      .arg(static_cast<qulonglong>(megabytes));
}

TEditForm* ShowReport(TEditForm& source, const ReportMaker& make, std::size_t largeReport) {
  std::optional<ReportFile> file;
  {
    // Cancel is offered only until the file is whole: the dialog closes before it is shown.
    platform::ProgressWatch progress(QStringLiteral("Writing results.txt..."));
    file.emplace(kResultsFileName, FileWriter::FifoOpen::FailWithoutReader,
                 FileWriter::Naming::Fixed);
    file->KeepUpTo(largeReport);
    try {
      make(*file, progress);
    } catch (const ReportCancelled&) {
      return nullptr;  // the file, never finished, leaves the old one as it was
    }
    file->Finish();
  }
  // The window shows what was written; by its name the file could be another by now.
  std::string readBack;
  const std::string* bytes = file->Kept();
  if (!bytes) {
    if (platform::Application().dialogs().Confirm(LargeReportQuestion(file->Size())) !=
        platform::ConfirmAnswer::Yes)
      return nullptr;
    readBack = file->ReadBack(ReadLimit());
    bytes = &readBack;
  }
  auto* window = new TEditForm(&source);
  window->LoadDocumentBytes(*bytes);
  return window;
}

}  // namespace tally::shell
