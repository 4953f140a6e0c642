#pragma once
// The colours of find highlights, which the bar paints and the results list's legend and
// swatches repeat.
#include <QColor>

namespace tally::shell {

// The colour of the highlights of a search for one target (value targets each have their
// own, in turn).
QColor HighlightColor(int target);

}  // namespace tally::shell
