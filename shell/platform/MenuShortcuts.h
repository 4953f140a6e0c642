#pragma once
// The shortcut keys of a menu's items reach them through the menu, as a menu bar of this
// platform has it: the menu's own click runs first (it may enable or disable items), then
// the item's command, and only when the item is enabled. The watched widgets (and their
// children) never take these keys for themselves, whatever the item's state.
#include <QList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tally::platform {

// The routing lives as long as the first watched widget.
void RouteMenuShortcuts(QMenu* menu, const QList<QWidget*>& watched,
                        std::function<void()> menuClick);
// The same for only some of the menu's items: the watched widgets keep every other key
// (a text field keeps Ctrl+X for itself).
void RouteMenuShortcuts(QMenu* menu, const QList<QWidget*>& watched,
                        std::function<void()> menuClick, const QList<QAction*>& items);

}  // namespace tally::platform
