// The desktop program: one frame window and its message loop, and the documents named on
// the command line.
#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

#include "frame/CommandLine.h"
#include "frame/MDIFrame.h"
#include "platform/Application.h"
#include "platform/ProgramIcon.h"
#include "platform/QtDialogs.h"
#include "tally/file_io.h"
#include "tally/version.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments;
}

bool FileExists(const QString& path) { return QFileInfo::exists(path); }

}  // namespace

int main(int argc, char* argv[]) {
  using tally::shell::CommandLine;
  // Help and version need no display: answered before Qt looks for one.
  const CommandLine early = tally::shell::ParseCommandLine(Arguments(argc, argv), FileExists);
  if (early.action == CommandLine::Action::Help) {
    std::fputs(tally::shell::CommandLineHelp().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (early.action == CommandLine::Action::Version) {
    std::printf("%s\n", TALLYMAKER_RELEASE_NAME);
    return 0;
  }

  // A save into a FIFO whose reader goes away must fail as a write, not end the program
  // with every other window's unsaved work.
  std::signal(SIGPIPE, SIG_IGN);
  // A report interrupted by a signal leaves the old file whole and no temporary beside it.
  // A file past the size limit fails as a full disk does, keeping every window.
  tally::RemoveTemporaryFilesOnSignals(tally::FileSizeLimit::FailsTheWrite);
  QApplication qt(argc, argv);
  // Qt has taken its own options (-platform, -display...) out of argv by now.
  const CommandLine command = tally::shell::ParseCommandLine(Arguments(argc, argv), FileExists);
  if (command.action == CommandLine::Action::WrongUsage) {
    std::fprintf(stderr, "tallymaker: %s\n%s", command.problem.toLocal8Bit().constData(),
                 tally::shell::CommandLineHelp().toLocal8Bit().constData());
    return 2;
  }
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
  frame->OpenFiles(command.files);
  const int exitCode = qt.exec();
  frame->hide();
  delete frame;
  return exitCode;
}
