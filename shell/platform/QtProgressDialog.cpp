#include "platform/QtProgressDialog.h"

#include <QApplication>
#include <algorithm>

namespace tally::platform {

namespace {
// Often enough for the windows to repaint and Cancel to answer; processing events costs
// the work little at this rate.
constexpr qint64 kEventsEveryMs = 30;
}  // namespace

QtProgressDialog::QtProgressDialog(const QString& caption, const QString& text)
    : dialog_(text, QStringLiteral("Cancel"), 0, kSteps, QApplication::activeWindow()) {
  dialog_.setWindowTitle(caption);
  dialog_.setWindowModality(Qt::ApplicationModal);
  dialog_.setMinimumDuration(0);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  // Wide enough for the caption in the window manager's title bar.
  dialog_.setMinimumWidth(320);
  // The busy cursor of the command would stand over the Cancel button too.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  dialog_.show();
  QCoreApplication::processEvents();
  sinceEvents_.start();
}

QtProgressDialog::~QtProgressDialog() {
  dialog_.hide();
  QApplication::restoreOverrideCursor();
}

bool QtProgressDialog::Update(double done) {
  if (sinceEvents_.elapsed() >= kEventsEveryMs) {
    dialog_.setValue(std::clamp(static_cast<int>(done * kSteps), 0, kSteps));
    QCoreApplication::processEvents();
    sinceEvents_.restart();
  }
  return !dialog_.wasCanceled();
}

}  // namespace tally::platform
