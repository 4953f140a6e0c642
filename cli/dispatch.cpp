#include <ostream>

#include "commands.h"
#include "options.h"
#include "tally/error.h"

namespace tally::cli {

std::string HelpText() {
  return R"(Usage: tallymaker-cli COMMAND [OPTIONS] [ARGUMENTS]

Values text under the rules of a rules file: every key of the file ("th=100")
gives its value to the letters it matches, longer keys first.

Commands:
  value [--rules FILE] [TEXT...]
      Prints the value of the TEXT arguments joined with single spaces, or of
      standard input (read as bytes) when no TEXT is given.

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
  --html                Write the report as an HTML page.
  --ignore-columns N    Skip the first N characters of every line.
  -o OUT, --output OUT  Write the report to OUT instead of standard output.
  -h, --help            Show this text.

Reports are written exactly as "results.txt" holds them: every line ends in
CR LF. Exit status: 0 success, 1 failure or missing rules file, 2 wrong usage.
)";
}

int Dispatch(const std::vector<std::string>& args, Io io) {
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
  try {
    if (command == "value") return RunValue(rest, io);
    if (command == "calculate") return RunCalculate(rest, io);
    if (command == "search") return RunSearch(rest, io);
    throw UsageError("unknown command " + command);
  } catch (const UsageError& e) {
    io.err << "tallymaker-cli: " << e.what() << "\nTry 'tallymaker-cli --help'.\n";
    return 2;
  } catch (const Error& e) {
    io.err << e.what() << '\n';
    return 1;
  }
}

}  // namespace tally::cli
