#pragma once
// The search of many files at once: workers take files in turn, and the results leave in
// the files' order, streamed, whatever the number of workers.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_files.h"
#include "result_formats.h"
#include "rules_option.h"
#include "tally/code_pages.h"
#include "tally/search.h"

namespace tally::cli {

// Where the results go, as bytes; a failure throws.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

struct CorpusSearch {
  std::vector<int32_t> targets;
  std::vector<NamedTable> tables;
  RunLimits limits;
  int32_t columnStart = 0;
  bool html = false;
  ResultFormat format = ResultFormat::Text;
  // Text only: a line "==> PATH (TABLE, TARGET) <==" before each report.
  bool headers = false;
  unsigned workers = 1;
  bool progress = false;  // a progress line on err, rewritten in place
  DocumentEncoding encoding;  // of every file; standard input is the caller's
};

// The field names of the rows, in order.
inline const std::vector<std::string> kSearchFields = {"file",   "table", "target", "line",
                                                       "column", "words", "text"};

// Searches every entry in order (an entry with an error is said on err and counts as
// failed); standardInput, when given, is the one document instead, named "-". Returns
// the number of failed entries. A failure to write, or to find memory for the work of
// the run itself, throws once every worker has stopped.
std::size_t SearchCorpus(const std::vector<CorpusEntry>& entries,
                         const std::optional<std::string>& standardInput,
                         const CorpusSearch& search, ByteSink& out, std::ostream& err);

// The number of cores this process may run on.
unsigned AvailableCores();

}  // namespace tally::cli
