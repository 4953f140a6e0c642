#pragma once
// Services of the multiple-document frame that QMdiArea lacks: the window list under the
// window menu and the lining up of minimized windows.
#include <QList>

class QAction;
class QMdiArea;
class QMenu;

namespace tally::platform {

// Replaces the entries that follow `designed` items of the window menu with a separator
// and one entry per child window (creation order), labelled with its caption; the
// active window's entry is checked and choosing an entry activates its window.
void RebuildWindowList(QMenu* windowMenu, int designed, QMdiArea* area);

// Lines up the minimized child windows along the bottom of the client area, left to
// right, in rows upwards.
void ArrangeIcons(QMdiArea* area);

}  // namespace tally::platform
