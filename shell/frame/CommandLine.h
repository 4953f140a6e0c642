#pragma once
// The desktop program's arguments: tallymaker [+LINE] [FILE[:LINE]]... , --help, --version.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tally::shell {

struct FileArgument {
  QString path;
  int line = 0;  // 1-based line for the caret; 0 leaves it at the start
};

struct CommandLine {
  enum class Action { Open, Help, Version, WrongUsage };
  Action action = Action::Open;
  std::vector<FileArgument> files;  // in the order given
  QString problem;                  // WrongUsage: what was wrong
};

// arguments exclude the program's name. "+N" sets the line of the file after it, and
// "FILE:N" of that file (winning over "+N"), unless a file is named "FILE:N" in full
// (fileExists says so). "--help" or "--version" anywhere before "--" win over everything
// else; after "--" every argument is a file.
CommandLine ParseCommandLine(const QStringList& arguments,
                             const std::function<bool(const QString&)>& fileExists);

QString CommandLineHelp();

}  // namespace tally::shell
