#pragma once
// Ctrl+Tab and Ctrl+Shift+Tab step through the document windows, whichever window or
// editor has the keyboard.
class QMdiArea;

namespace tally::shell {

// Ctrl+Tab activates the next window in the order they were created, Ctrl+Shift+Tab the
// one before, both wrapping around. The editors never take these keys.
void CycleWindowsByKeys(QMdiArea* area);

}  // namespace tally::shell
