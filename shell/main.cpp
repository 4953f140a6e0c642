// The desktop program: one frame window and its message loop. No argument is read.
#include <QApplication>

#include "MDIFrame.h"
#include "platform/Application.h"
#include "platform/QtDialogs.h"

int main(int argc, char* argv[]) {
  QApplication qt(argc, argv);
  // The frame's close decides when the loop ends, not the last window to go.
  QApplication::setQuitOnLastWindowClosed(false);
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
