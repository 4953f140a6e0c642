/*
 * Parses the program's arguments in one pass: options are read until "--", a "+N" is held for the
 * next file, and "FILE:N" is split when no file has that full name. Help and version return at
 * once. Any other problem turns the result into WrongUsage with no files.
 */
#include "frame/CommandLine.h"

#include <limits>
#include <optional>

namespace tally::shell {

namespace {

// A line number of decimal digits only; one too large for an int means "the last line".
std::optional<int> LineNumber(QStringView digits) {
  if (digits.isEmpty()) return std::nullopt;
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool fits = false;
  const int value = digits.toInt(&fits);
  // Digits too large for an int, such as +99999999999, become the largest int.
  return fits ? value : std::numeric_limits<int>::max();
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments,
                             const std::function<bool(const QString&)>& fileExists) {
  CommandLine result;
  std::optional<int> pendingLine;
  bool options = true;
  auto wrong = [&](const QString& problem) {
    // Only the first problem is kept; later ones find the action already changed.
    if (result.action == CommandLine::Action::Open) {
      result.action = CommandLine::Action::WrongUsage;
      result.problem = problem;
    }
  };
  for (const QString& argument : arguments) {
    if (options && argument == QLatin1String("--")) {
      options = false;
      continue;
    }
    if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
      // Returning here drops any files and problems seen before.
      return {CommandLine::Action::Help, {}, {}};
    }
    if (options && argument == QLatin1String("--version")) {
      return {CommandLine::Action::Version, {}, {}};
    }
    if (options && argument.startsWith(QLatin1Char('+'))) {
      // A "+" not followed by digits only, such as "+x" or "+" alone, falls through and is taken
      // as a file name.
      if (const std::optional<int> line = LineNumber(QStringView(argument).sliced(1))) {
        pendingLine = line;
        continue;
      }
    }
    // A lone "-" is a file name, not an option.
    if (options && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
      wrong(QStringLiteral("unknown option ") + argument);
      continue;
    }
    // A held "+N" goes to this file only and is then forgotten.
    FileArgument file{argument, pendingLine.value_or(0)};
    pendingLine.reset();
    const qsizetype colon = argument.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !fileExists(argument)) {
      if (const std::optional<int> line = LineNumber(QStringView(argument).sliced(colon + 1))) {
        file.path = argument.left(colon);
        file.line = *line;
      }
    }
    result.files.push_back(file);
  }
  // A "+N" with no file after it is a usage error.
  if (pendingLine) wrong(QStringLiteral("a line number needs a file after it"));
  if (result.action == CommandLine::Action::WrongUsage) result.files.clear();
  return result;
}

QString CommandLineHelp() {
  return QStringLiteral(
      "Usage: tallymaker [+LINE] [FILE[:LINE]]...\n"
      "Opens each FILE in a document window of its own, in order; the last one is active.\n"
      "\n"
      "  +LINE FILE, FILE:LINE  put the caret at the start of line LINE of FILE\n"
      "  --help                 show this help and exit\n"
      "  --version              show the version and exit\n");
}

}  // namespace tally::shell
