#pragma once
// The subcommands of tallymaker-cli, callable in-process so tests need no child process.
#include <iosfwd>
#include <string>
#include <vector>

namespace tally::cli {

struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// args are the words after the subcommand name. Each returns the process exit status.
int RunValue(const std::vector<std::string>& args, Io io);
int RunCalculate(const std::vector<std::string>& args, Io io);
int RunSearch(const std::vector<std::string>& args, Io io);
// calculate with --format csv, tsv or jsonl: one row a word, one value column a table.
int RunCalculateRows(const std::vector<std::string>& args, Io io);

// The whole command line after the program name: picks the subcommand, reports failures
// on io.err. 0 success, 1 failure (or missing rules file), 2 wrong usage. Whatever the
// failure (memory too), it is said in one line and never ends the process.
int Dispatch(const std::vector<std::string>& args, Io io);

// Inside a catch: says what the exception in flight was on err and gives the exit status.
int ReportFailure(std::ostream& err) noexcept;

std::string HelpText();

}  // namespace tally::cli
