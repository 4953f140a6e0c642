#include <new>
#include <ostream>
#include <stdexcept>

#include "commands.h"
#include "options.h"
#include "streams.h"
#include "tally/shown_text.h"
#include "tally/error.h"

namespace tally::cli {

std::string HelpText() {
  return R"(Usage: tallymaker-cli COMMAND [OPTIONS] [ARGUMENTS]

Values text under the rules of a rules file: every key of the file ("th=100")
gives its value to the letters it matches, longer keys first.

Commands:
  value [--rules FILE]... [--table NAME]... [--tables] [--properties] [TEXT...]
      Prints the value of the TEXT arguments joined with single spaces, or of
      standard input (read as bytes) when no TEXT is given. Under several
      tables it prints one line per table: the value, a TAB and the table's
      name (its file name without the extension), in the order given, the
      --rules files first, then the --table names, then the tables of
      --tables. A table that cannot be read or valued is said on
      standard error, the others still print, and the exit status is 1.
      A table name holding a control character is shown with C escapes
      (\\, \t, \n, \r, \xNN), here and in search's header lines.
      --properties prints the value, the table's name ("rules" for
      rules.txt) and a third TAB field under every table, even one: the
      value's prime factors (or "prime"), its digital root, and whether it is
      triangular, square or a Fibonacci number, with its index; 2701 has
      37 × 73; digital root 1; triangular (73rd). A negative value is -1
      times its magnitude's factors.

  value --unvalued [--rules FILE]... [--table NAME]... [--tables] [TEXT...]
      Prints the letters (Unicode's Alphabetic property) of the text that no
      key of the table matched, one line each: the letter (UTF-8), a TAB and
      how many times it stands there; the most frequent first, equal counts
      in code point order. Under several tables a line "==> TABLE <==" comes
      before the letters of each table that leaves some; nothing is printed
      when every letter has a value.

  calculate [--rules FILE | --table NAME] [--html] [--ignore-columns N]
            [-o OUT] [FILE]
      Prints the calculation report of FILE (standard input without FILE):
      every word with its value, each line's total and the document's total.

  calculate --format csv|tsv|jsonl [--rules FILE]... [--table NAME]...
            [--tables] [FILE]
      Prints one row for every non-empty word, with the fields file ("-" for
      standard input), line, column (1-based, in bytes; a quoted word's is
      its quote's), word, and one value for each table, named by the table.

  search TARGETS [OPTIONS] [PATH...]
      Prints every run of consecutive words whose values add up to a target.
      TARGETS is one target, read as the input box reads it (a whole number,
      optionally "$" and hexadecimal digits; anything else counts as 0), or
      several separated by commas ("26,74,100"), none of them empty.
      A negative TARGET is a target, not an option: search -5 doc.txt

      PATH is a file or a folder; without PATH standard input is searched.
      A folder is walked with the entries of each folder sorted by name
      (byte order): regular files and links to them, never links to folders,
      no hidden entries (names starting with ".") unless --hidden. A PATH
      that cannot be read is one line on standard error, the other files
      are still searched, and the exit status is 1.

      With one file (or standard input), one target and one table the text
      is the Search report itself; otherwise every file/table/target report
      follows a line "==> PATH (TABLE, TARGET) <==", by file, then table,
      then target; a PATH holding a control character is shown with C escapes
      as table names are. The row formats list every occurrence of a run (not only
      its first spelling) with the fields file, table, target, line (1-based,
      of the run's first word), column (1-based byte column of that word in
      its line), words (the number of words) and text (the words joined by
      single spaces), ordered by file, table (in the order given), the run's
      first word, its last word, then target (in the order given).

Search options:
  --format FORMAT       text (the default), csv (RFC 4180: a header row, CR LF
                        line ends, fields with a comma, quote, CR or LF quoted,
                        bytes as they stand), tsv (a header row, LF line ends,
                        backslash, TAB, LF and CR written as \\, \t, \n, \r)
                        or jsonl (one JSON object a line; a byte that is not
                        part of well-formed UTF-8 is the \u escape of its
                        Windows-1252 reading: E9 is \u00e9, 80 is \u20ac).
  --min-words N         Runs of fewer than N words are not listed; the walk
                        still goes on after them, as after any run.
  --max-words N         A walk ends after N words without reaching the target,
                        counted from its start or from its last run, whichever
                        came last. Every run is also found by the walk from its
                        own first word, so this lists exactly the runs of at
                        most N words.
  -j N                  Search with N workers, at most the cores this process
                        may use (the default) and one a file, though a file of
                        16 MB or more is shared among them. The output is the
                        same for every N.
  --include GLOB        Only files found in folders whose name matches GLOB
                        (as the shell matches: "*.txt"); may be repeated. A
                        file named as a PATH is always searched.
  --hidden              Walk into hidden files and folders too.
  --quiet               No progress line. It shows only when standard error
                        is a terminal: files done, bytes, rate and time left.

Options:
  --rules FILE          Read the rules from FILE. Without it "rules.txt" in the
                        current directory is read; when that file is missing,
                        the default rules a=1 ... z=26 are written to it, a
                        notice goes to standard error and the exit status is 1.
                        value, search and calculate --format take it more than
                        once, one table each, named by the file name without
                        its extension.
  --tables              (value, search, calculate --format) Every table of the
                        tables folders, after the --rules files, sorted by
                        name: the user's $XDG_DATA_HOME/tallymaker/tables
                        (~/.local/share/tallymaker/tables by default) and the
                        installed share/tallymaker/tables. A file there is a
                        table when its name ends in ".txt"; a user table hides
                        an installed one of the same name.
  --table NAME          The table NAME of the tables folders, as --tables names
                        it: its file name without ".txt" and without a folder
                        (value --table hebrew-standard --table hebrew-gadol
                        TEXT). May be given more than once, in value, search
                        and calculate --format; alone it serves as one --rules
                        FILE does. A NAME no folder holds fails, naming it and
                        the tables whose names are near it; a NAME with "/",
                        or "." or "..", is wrong usage.
  --html                Write the report as an HTML page.
  --ignore-columns N    Skip the first N characters of every line.
  -o OUT, --output OUT  Write the report to OUT instead of standard output ("-"
                        is standard output). A regular file is replaced only
                        once the report (for search: the whole run) is
                        complete; a terminal, pipe or device is written as the
                        report is made.
  --encoding NAME       (value, calculate, search) Read the text in the code
                        page NAME: windows-1255 or iso-8859-8 (Hebrew),
                        windows-1253 or iso-8859-7 (Greek), windows-1256 or
                        iso-8859-6 (Arabic), windows-1251 or koi8-r
                        (Cyrillic), or another name ICU gives them ("cp1255").
                        The text is valued, and reports are written, in UTF-8;
                        a byte the code page leaves undefined stays a
                        character of its own (U+10FF00 + the byte) without a
                        value. utf-8 and windows-1252 take the bytes as they
                        stand, as without the option.
  -h, --help            Show this text.

Reports are written exactly as "results.txt" holds them: every line ends in
CR LF; so are search's header lines. Exit status: 0 success, 1 failure or missing rules file, 2 wrong usage.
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
  throw UsageError("unknown command " + ShownText(command));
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
    } catch (const Error& e) {
      SayLine(err, MessageWithReason(e));
    } catch (...) {
      SayLine(err, FailureMessage(std::current_exception()));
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
