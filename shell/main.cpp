// The desktop program: one frame window and its message loop. No argument is read.
#include <QApplication>
#include <csignal>

#include "MDIFrame.h"
#include "platform/Application.h"
#include "platform/ProgramIcon.h"
#include "platform/QtDialogs.h"

int main(int argc, char* argv[]) {
  // A save into a FIFO whose reader goes away must fail as a write, not end the program
  // with every other window's unsaved work.
  std::signal(SIGPIPE, SIG_IGN);
  QApplication qt(argc, argv);
  // The frame's close decides when the loop ends, not the last window to go.
  QApplication::setQuitOnLastWindowClosed(false);
  // Ties the windows to the installed desktop entry (its icon and name on Wayland).
  QGuiApplication::setDesktopFileName(QStringLiteral("tallymaker"));
  QApplication::setWindowIcon(tally::platform::ProgramIcon());
  tally::platform::QtDialogs dialogs;
  tally::platform::TApplication application(dialogs);
  tally::platform::DesktopLauncher launcher;
  application.SetLauncher(launcher);
  application.ExeName = QCoreApplication::applicationFilePath();

  auto* frame = new tally::shell::TFrameForm();
  frame->show();
  const int exitCode = qt.exec();
  frame->hide();
  delete frame;
  return exitCode;
}
