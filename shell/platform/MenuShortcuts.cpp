#include "platform/MenuShortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace tally::platform {

namespace {

class MenuShortcutRouter : public QObject {
 public:
  MenuShortcutRouter(QMenu* menu, std::function<void()> menuClick, QList<QAction*> items,
                     QObject* parent)
      : QObject(parent), menu_(menu), menuClick_(std::move(menuClick)), items_(std::move(items)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    QAction* item = ItemFor(*static_cast<QKeyEvent*>(event));
    if (!item) return QObject::eventFilter(watched, event);
    event->accept();
    // Claiming the override keeps the key from the shortcut map, whose decision would come
    // before the menu's click; the key press that follows runs both here, in order.
    if (type == QEvent::ShortcutOverride) return true;
    menuClick_();
    if (item->isEnabled()) item->trigger();
    return true;
  }

 private:
  QAction* ItemFor(const QKeyEvent& key) const {
    if (!menu_) return nullptr;
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    for (QAction* item : menu_->actions()) {
      if (!items_.isEmpty() && !items_.contains(item)) continue;
      const QKeySequence shortcut = item->shortcut();
      if (shortcut.count() == 1 && shortcut[0] == pressed) return item;
    }
    return nullptr;
  }

  QPointer<QMenu> menu_;
  std::function<void()> menuClick_;
  QList<QAction*> items_;  // empty: all of them
};

}  // namespace

void RouteMenuShortcuts(QMenu* menu, const QList<QWidget*>& watched,
                        std::function<void()> menuClick) {
  RouteMenuShortcuts(menu, watched, std::move(menuClick), {});
}

void RouteMenuShortcuts(QMenu* menu, const QList<QWidget*>& watched,
                        std::function<void()> menuClick, const QList<QAction*>& items) {
  if (watched.isEmpty()) return;
  auto* router = new MenuShortcutRouter(menu, std::move(menuClick), items, watched.first());
  for (QWidget* widget : watched) widget->installEventFilter(router);
}

}  // namespace tally::platform
