#include "platform/Application.h"

#include <QCoreApplication>
#include <new>
#include <stdexcept>

#include "tally/error.h"

namespace tally::platform {

namespace {
TApplication* theApplication = nullptr;
}

TApplication::TApplication(Dialogs& dialogs) : dialogs_(&dialogs) { theApplication = this; }

TApplication::~TApplication() {
  if (theApplication == this) theApplication = nullptr;
}

TApplication& Application() {
  if (!theApplication) throw std::logic_error("no application object");
  return *theApplication;
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void TApplication::HandleException(std::exception_ptr failure) noexcept {
  const QString message = QString::fromStdString(FailureMessage(failure));
  try {
    dialogs_->ErrorBox(Title, ErrorBoxText(message));
  } catch (...) {
    // Nothing is left to report it with.
  }
}

Launcher& TApplication::launcher() {
  if (!launcher_) throw std::logic_error("no launcher");
  return *launcher_;
}

void TApplication::MessageBox(const QString& text) { dialogs_->MessageBox(Title, text); }

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

}  // namespace tally::platform
