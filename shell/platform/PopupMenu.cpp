#include "platform/PopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/Application.h"

namespace tally::platform {

namespace {

class PopupOnRelease : public QObject {
 public:
  PopupOnRelease(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse)
      return true;  // the press does not open it; the release does
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton && menu_) {
        const QPoint at = mouse->globalPosition().toPoint();
        Application().Guard([&] { menu_->popup(at); });
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QMenu> menu_;
};

}  // namespace

void AttachPopupMenu(QPlainTextEdit* editor, QMenu* menu) {
  editor->viewport()->installEventFilter(new PopupOnRelease(menu, editor));
  // The keyboard's menu key.
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(editor, &QWidget::customContextMenuRequested, menu, [editor, menu] {
    Application().Guard(
        [&] { menu->popup(editor->viewport()->mapToGlobal(editor->cursorRect().bottomLeft())); });
  });
}

}  // namespace tally::platform
