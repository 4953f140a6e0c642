#pragma once
// The application object: the program's title, its dialogs and the error box that every
// failure of a command or event ends in.
#include <QString>
#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Printing.h"
#include "tally/version.h"

namespace tally::platform {

class TApplication {
 public:
  // Becomes the one application object until destroyed.
  explicit TApplication(Dialogs& dialogs);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Task-bar entry and caption of message and error boxes.
  QString Title = QString::fromLatin1(kApplicationTitle);
  // The executable's full path; the settings file lies beside it.
  QString ExeName;
  // How long a command may keep the user waiting before it shows its progress.
  std::chrono::milliseconds ProgressDelay{1000};

  Dialogs& dialogs() { return *dialogs_; }
  // The program-wide printer.
  ProgramPrinter& printer() { return printer_; }
  // What starts other programs; fails while none has been given.
  Launcher& launcher();
  void SetLauncher(Launcher& launcher) { launcher_ = &launcher; }

  // The error box for a failure that ended a command or event.
  void HandleException(std::exception_ptr failure) noexcept;
  // Plain message box with the title as caption.
  void MessageBox(const QString& text);

  // Runs a handler; whatever escapes it is shown in the error box and goes no further,
  // so no exception ever crosses Qt's event loop. True when the handler ran to its end.
  template <class Handler>
  bool Guard(Handler&& handler) noexcept {
    try {
      std::forward<Handler>(handler)();
      return true;
    } catch (...) {
      HandleException(std::current_exception());
      return false;
    }
  }

  // Ends the message loop.
  void Terminate();
  bool Terminated() const { return terminated_; }

 private:
  Dialogs* dialogs_;
  Launcher* launcher_ = nullptr;
  ProgramPrinter printer_;
  bool terminated_ = false;
};

// The one application object.
TApplication& Application();

// The error box's text: a full stop follows a non-empty message whose last character
// has a higher code than ".".
QString ErrorBoxText(const QString& message);

}  // namespace tally::platform
