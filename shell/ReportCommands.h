#pragma once
// The two report commands of a document window, Calculate and Search for numeric: they
// gather the window's inputs, let the engine build the report and show it in a new window.
#include <cstddef>
#include <functional>

#include "tally/report.h"

namespace tally::shell {

class TEditForm;

// The Calculate report of the window's document.
void RunCalculate(TEditForm& source);

// Asks for a target number, then lists the runs of words whose values add up to it.
void RunSearch(TEditForm& source);

// Hands a report's lines to the sink as they are made, telling the progress.
using ReportMaker = std::function<void(ReportSink&, ReportProgress&)>;

// Reports larger than this are kept on disk unless the user asks for a window.
inline constexpr std::size_t kLargeReportBytes = std::size_t{64} << 20;

// Writes the report to "results.txt" in the current directory (a fixed name) as it is
// made and shows the bytes written in a new window owned by source, which keeps the name
// "Untitled". Fails with "Cannot create file results.txt" before any window is made. A
// report that runs long shows its progress; when the user cancels it, "results.txt"
// stays as it was, no window is made and the answer is nullptr. A report larger than
// largeReport bytes is shown only when the user says Yes to "results.txt is N MB. Open it
// in a window?"; otherwise the answer is nullptr and the file stays.
TEditForm* ShowReport(TEditForm& source, const ReportMaker& make,
                      std::size_t largeReport = kLargeReportBytes);

}  // namespace tally::shell
