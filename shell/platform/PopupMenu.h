#pragma once
// A window's pop-up menu over its editor: it opens where the right mouse button is
// released, or at the caret for the keyboard's menu key. The menu's aboutToShow runs
// before it is shown.
class QMenu;
class QPlainTextEdit;

namespace tally::platform {

void AttachPopupMenu(QPlainTextEdit* editor, QMenu* menu);

}  // namespace tally::platform
