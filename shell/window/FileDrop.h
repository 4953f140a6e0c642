#pragma once
// Files dropped from a file manager open as documents; other drops (text dragged inside
// or between editors) stay the widget's own.
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace tally::shell {

// The local files a drop carries, in its order; empty when it carries none.
QStringList DroppedFiles(const QMimeData& data);

// Drops on target (an editor's viewport or the frame's client area) that carry files call
// open with them instead of reaching the widget.
void AcceptFileDrops(QWidget* target, std::function<void(const QStringList&)> open);

}  // namespace tally::shell
