#include <new>
#include <ostream>
#include <stdexcept>

#include "commands.h"
#include "options.h"
#include "streams.h"
#include "tally/error.h"

namespace tally::cli {

std::string HelpText() {
  return R"(Usage: tallymaker-cli COMMAND [OPTIONS] [ARGUMENTS]

Values text under the rules of a rules file: every key of the file ("th=100")
gives its value to the letters it matches, longer keys first.

Commands:
  value [--rules FILE]... [--tables] [TEXT...]
      Prints the value of the TEXT arguments joined with single spaces, or of
      standard input (read as bytes) when no TEXT is given. Under several
      tables it prints one line per table: the value, a TAB and the table's
      name (its file name without the extension), in the order given, the
      --rules files first. A table that cannot be read or valued is said on
      standard error, the others still print, and the exit status is 1.

  calculate [--rules FILE] [--html] [--ignore-columns N] [-o OUT] [FILE]
      Prints the calculation report of FILE (standard input without FILE):
      every word with its value, each line's total and the document's total.

  search TARGET [--rules FILE] [--html] [--ignore-columns N] [-o OUT] [FILE]
      Prints every run of consecutive words of FILE whose values add up to
      TARGET. TARGET is read as the input box reads it: a whole number,
      optionally "$" and hexadecimal digits; anything else counts as 0.
      A negative TARGET is a target, not an option: search -5 doc.txt

Options:
  --rules FILE          Read the rules from FILE. Without it "rules.txt" in the
                        current directory is read; when that file is missing,
                        the default rules a=1 ... z=26 are written to it, a
                        notice goes to standard error and the exit status is 1.
                        value takes it more than once, one table each.
  --tables              (value) Every table of the tables folders, sorted by
                        name: the user's $XDG_DATA_HOME/tallymaker/tables
                        (~/.local/share/tallymaker/tables by default) and the
                        installed share/tallymaker/tables. A file there is a
                        table when its name ends in ".txt"; a user table hides
                        an installed one of the same name.
  --html                Write the report as an HTML page.
  --ignore-columns N    Skip the first N characters of every line.
  -o OUT, --output OUT  Write the report to OUT instead of standard output ("-"
                        is standard output). A regular file is replaced only
                        once the report is complete; a terminal, pipe or
                        device is written as the report is made.
  -h, --help            Show this text.

Reports are written exactly as "results.txt" holds them: every line ends in
CR LF. Exit status: 0 success, 1 failure or missing rules file, 2 wrong usage.
)";
}

namespace {

int RunCommand(const std::vector<std::string>& args, Io io) {
  if (args.empty()) {
    io.err << HelpText();
    return 2;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    io.out << HelpText();
    return 0;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const auto& word : rest) {
    if (word == "--help" || word == "-h") {
      io.out << HelpText();
      return 0;
    }
    if (word == "--") break;
  }
  if (command == "value") return RunValue(rest, io);
  if (command == "calculate") return RunCalculate(rest, io);
  if (command == "search") return RunSearch(rest, io);
  throw UsageError("unknown command " + command);
}

}  // namespace

int ReportFailure(std::ostream& err) noexcept {
  try {
    try {
      throw;
    } catch (const UsageError& e) {
      SayLine(err, std::string("tallymaker-cli: ") + e.what());
      err << "Try 'tallymaker-cli --help'.\n";
      return 2;
    } catch (const std::bad_alloc&) {
      SayLine(err, kNotEnoughMemory);
    } catch (const std::length_error&) {
      // A string or list asked to grow past what it can address: memory, again.
      SayLine(err, kNotEnoughMemory);
    } catch (const std::exception& e) {
      SayLine(err, e.what());
    } catch (...) {
      SayLine(err, "Unknown failure");
    }
  } catch (...) {
    // Saying it failed too; the exit status still tells.
  }
  return 1;
}

int Dispatch(const std::vector<std::string>& args, Io io) {
  try {
    const int status = RunCommand(args, io);
    FlushOutput(io.out);
    return status;
  } catch (...) {
    return ReportFailure(io.err);
  }
}

}  // namespace tally::cli
