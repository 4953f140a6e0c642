#pragma once
// The two report commands of a document window, Calculate and Search for numeric: they
// gather the window's inputs, let the engine build the report and show it in a new window.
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

// Writes the report to "results.txt" in the current directory as it is made and reads
// that file into a new window owned by source, which keeps the name "Untitled". Fails
// with "Cannot create file results.txt" before any window is made; with "Cannot open
// file results.txt" after the window was made, which then stays empty. A report that
// runs long shows its progress; when the user cancels it, "results.txt" stays as it was,
// no window is made and the answer is nullptr.
TEditForm* ShowReport(TEditForm& source, const ReportMaker& make);

}  // namespace tally::shell
