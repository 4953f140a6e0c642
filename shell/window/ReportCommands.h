#pragma once
// The two report commands of a document window, Calculate and Search for numeric: from
// the inputs gathered of a window, the engine writes the report to "results.txt"; the
// window shows the bytes written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tally/encoding.h"
#include "tally/report.h"
#include "tally/rule_table.h"

namespace tally::shell {

// What a report reads of its document, taken at one moment. The lines point into the
// bytes, so the inputs stay where they were made.
class ReportInputs {
 public:
  // bytes: the document as the engine reads it (Document::Bytes: in its valued encoding,
  // every line break CR LF); fileName: in the same encoding; source: the document's file,
  // empty for a document without one.
  ReportInputs(std::string bytes, std::string fileName, bool html, int32_t columnStart,
               TextEncoding encoding, std::string source = {});
  ReportInputs(const ReportInputs&) = delete;
  ReportInputs& operator=(const ReportInputs&) = delete;

  const std::string bytes;
  const std::vector<std::string_view> lines;
  const std::string fileName;
  const bool html;
  const int32_t columnStart;
  const TextEncoding encoding;
  // "results.txt" is no more open than this file: a private document's words stay private.
  const std::string source;
};

// A report written: the bytes written, for a window to show, or nothing when there is
// nothing to show (the user cancelled the report, or declined a large one).
using ShownReport = std::optional<std::string>;

// Reports larger than this are kept on disk unless the user asks for a window.
inline constexpr std::size_t kLargeReportBytes = std::size_t{64} << 20;

// The Calculate report of the document into "results.txt".
ShownReport WriteCalculateReport(const ReportInputs& in, const RuleTable& table);

// Asks for the target number of Search for numeric; nothing when the user cancels.
std::optional<int32_t> AskSearchTarget();
// The runs of words whose values add up to target, into "results.txt".
ShownReport WriteSearchReport(const ReportInputs& in, const RuleTable& table, int32_t target);

// Hands a report's lines to the sink as they are made, telling the progress.
using ReportMaker = std::function<void(ReportSink&, ReportProgress&)>;

// Writes the report to "results.txt" in the current directory (a fixed name) as it is
// made, no more open than the file source (FileWriter::NoWiderThan). Fails with "Cannot
// create file results.txt". A report that runs long shows its
// progress; when the user cancels it, "results.txt" stays as it was. A report larger than
// largeReport bytes is to be shown only when the user says Yes to "results.txt is N MB.
// Open it in a window?"; otherwise the file stays and nothing is shown.
ShownReport WriteReport(const ReportMaker& make, std::size_t largeReport = kLargeReportBytes,
                        const std::string& source = {});

}  // namespace tally::shell
