#include "frame/WindowCycling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>

namespace tally::shell {

namespace {

enum class Step { None, Next, Previous };

Step StepFor(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  if (key.key() == Qt::Key_Tab && mods == Qt::ControlModifier) return Step::Next;
  if ((key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab) &&
      mods == (Qt::ControlModifier | Qt::ShiftModifier))
    return Step::Previous;
  return Step::None;
}

// Watches the whole application because the key goes to whatever has the focus inside
// the area, and a filter there is the only way ahead of the editor and of the area's own
// shortcut (which waits for Ctrl to be released).
class WindowCycler final : public QObject {
 public:
  explicit WindowCycler(QMdiArea* area) : QObject(area), area_(area) {
    qApp->installEventFilter(this);
  }
  ~WindowCycler() override {
    if (qApp) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != area_ && !area_->isAncestorOf(widget))) return false;
    const Step step = StepFor(*static_cast<QKeyEvent*>(event));
    if (step == Step::None) return false;
    event->accept();
    if (type == QEvent::ShortcutOverride) return true;
    if (step == Step::Next)
      area_->activateNextSubWindow();
    else
      area_->activatePreviousSubWindow();
    return true;
  }

 private:
  QMdiArea* area_;
};

}  // namespace

void CycleWindowsByKeys(QMdiArea* area) { new WindowCycler(area); }

}  // namespace tally::shell
