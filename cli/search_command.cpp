#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <limits>
#include <ostream>

#include "commands.h"
#include "corpus_files.h"
#include "corpus_search.h"
#include "encoding_option.h"
#include "options.h"
#include "rules_option.h"
#include "streams.h"
#include "tally/shown_text.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/table_folders.h"

namespace tally::cli {

namespace {

// TARGETS: one target read as the input box reads it (anything that is not a whole
// number gives 0), or several separated by commas, each read so and none empty.
std::vector<int32_t> ParseTargets(const std::string& text) {
  std::vector<int32_t> targets;
  if (text.find(',') == std::string::npos) return {ParseIntegerOr(text, 0)};
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma - start);
    if (item.empty()) throw UsageError("empty target in " + ShownText(text));
    targets.push_back(ParseIntegerOr(item, 0));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return targets;
}

std::size_t ParseCount(const ParsedArgs& parsed, const std::string& option, std::size_t fallback) {
  const auto text = parsed.Value(option);
  if (!text) return fallback;
  // A count too large to hold means more than any limit can: it stops at the largest.
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  std::size_t value = 0;
  bool digits = !text->empty();
  for (char c : *text) {
    if (c < '0' || c > '9') {
      digits = false;
      continue;
    }
    const auto digit = static_cast<std::size_t>(c - '0');
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  if (!digits || value == 0) throw UsageError(option + " needs a whole number from 1 up");
  return value;
}

class StreamSink final : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw Error(std::string(kCannotWriteOutput));
  }

 private:
  std::ostream& out_;
};

class WriterSink final : public ByteSink {
 public:
  explicit WriterSink(FileWriter& writer) : writer_(writer) {}
  void Write(std::string_view bytes) override { writer_.Write(bytes); }

 private:
  FileWriter& writer_;
};

// Only a person watching a terminal wants a line that rewrites itself.
bool ErrIsTerminal(std::ostream& err) { return &err == &std::cerr && isatty(STDERR_FILENO); }

}  // namespace

int RunSearch(const std::vector<std::string>& args, Io io) {
  ParsedArgs parsed = ParseArgs(args,
                                {kRulesOption, kTableOption, "--ignore-columns", "-o", "--output",
                                 "--format", "-j", "--max-words", "--min-words", "--include",
                                 kEncodingOption},
                                {kTablesOption, "--html", "--hidden", "--quiet"});
  if (parsed.positional.empty()) throw UsageError("search needs a TARGET");

  CorpusSearch search;
  search.targets = ParseTargets(parsed.positional[0]);
  const std::vector<std::string> paths(parsed.positional.begin() + 1, parsed.positional.end());
  search.html = parsed.Has("--html");
  if (auto columns = parsed.Value("--ignore-columns"))
    search.columnStart = ColumnStartFromEntry(*columns);
  if (auto format = parsed.Value("--format")) search.format = ParseResultFormat(*format);
  if (search.html && search.format != ResultFormat::Text)
    throw UsageError("--html goes only with --format text");
  search.limits.minWords = ParseCount(parsed, "--min-words", 1);
  search.limits.maxWords =
      ParseCount(parsed, "--max-words", std::numeric_limits<std::size_t>::max());
  search.encoding = EncodingOption(parsed);
  // More workers than cores would only take turns on them.
  const std::size_t cores = AvailableCores();
  search.workers = static_cast<unsigned>(std::min(ParseCount(parsed, "-j", cores), cores));
  const std::optional<std::string> output = OutputOption(parsed);

  std::optional<std::vector<NamedTable>> tables = CommandTables(parsed, io.err);
  if (!tables) return 1;
  search.tables = std::move(*tables);

  // Today's report, alone, for one file (or standard input), one target and one table.
  const bool oneFile = paths.empty() || (paths.size() == 1 && !IsFolder(paths[0]));
  search.headers = !oneFile || search.targets.size() > 1 || search.tables.size() > 1;
  search.progress = !parsed.Has("--quiet") && ErrIsTerminal(io.err);

  std::vector<CorpusEntry> entries;
  std::optional<std::string> standardInput;
  if (paths.empty()) {
    standardInput = ReadAll(io.in);
    ToValuedText(*standardInput, search.encoding);
  } else {
    CorpusWalk walk;
    walk.hidden = parsed.Has("--hidden");
    walk.includes = parsed.Values("--include");
    entries = ListCorpusFiles(paths, walk);
  }

  // Workers take and free blocks the size of a file for every file. Kept in the heap they
  // are used again; mapped afresh each time, their page faults make threads wait on
  // each other in the kernel.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);

  std::size_t failed = 0;
  if (!output || *output == "-") {
    StreamSink sink(io.out);
    failed = SearchCorpus(entries, standardInput, search, sink, io.err);
    FlushOutput(io.out);
  } else {
    // One replacement for the whole run: the old file stays until every file is done.
    WriteToOutputFile(*output, [&] {
      FileWriter writer(*output, FileWriter::FifoOpen::WaitForReader);
      WriterSink sink(writer);
      failed = SearchCorpus(entries, standardInput, search, sink, io.err);
      writer.Finish();
    });
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace tally::cli
