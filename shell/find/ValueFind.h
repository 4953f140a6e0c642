#pragma once
// Find by value: the runs of consecutive words that add up to a target, from the engine's
// run finder that Search for numeric uses, as editor ranges. Positions are counted as the
// walk goes and each run is kept as the range of its words, so that a long line, or a
// million long runs, cost no more than the document.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "find/FindModel.h"
#include "tally/encoding.h"
#include "tally/rule_table.h"
#include "tally/search.h"

namespace tally::shell {

// A document's bytes (the editor's text encoded, line breaks CR LF) as a value search
// read them: its lines and words (as Search reads them, without what Ignore Columns
// leaves out), kept beside the bytes they point into, so that a run's words can be read
// again whenever its text is wanted.
class SearchedDocument {
 public:
  SearchedDocument(std::string bytes, TextEncoding encoding, int32_t columnStart);
  SearchedDocument(const SearchedDocument&) = delete;
  SearchedDocument& operator=(const SearchedDocument&) = delete;

  std::string_view Bytes() const { return bytes_; }
  TextEncoding Encoding() const { return encoding_; }
  int32_t ColumnStart() const { return columnStart_; }
  const std::vector<std::string_view>& Lines() const { return lines_; }
  const std::vector<std::string_view>& Words() const { return words_; }
  // Where a word starts in the bytes.
  std::size_t OffsetOf(std::size_t word) const {
    return static_cast<std::size_t>(words_[word].data() - bytes_.data());
  }
  // A run's words joined by one space, in the document's bytes.
  std::string Text(const WordRun& run) const;

 private:
  std::string bytes_;
  TextEncoding encoding_;
  int32_t columnStart_;
  std::vector<std::string_view> lines_;
  std::vector<std::string_view> words_;
};

struct LineColumn {
  int line = 1;    // from 1
  int column = 1;  // from 1, in characters
  bool operator==(const LineColumn&) const = default;
};

// Where bytes stand as line and column, for offsets met in ascending order: a line's
// characters are counted once, as the walk goes, however many runs start in it.
class LineColumns {
 public:
  LineColumns(std::string_view bytes, TextEncoding encoding) : bytes_(bytes), encoding_(encoding) {}
  // The byte at offset `at`, on line `line` (0-based) that begins at offset lineStart.
  // Columns count characters, one for a character outside the BMP too.
  LineColumn At(std::size_t line, std::size_t lineStart, std::size_t at);

 private:
  std::string_view bytes_;
  TextEncoding encoding_;
  std::size_t line_ = SIZE_MAX;
  std::size_t at_ = 0;
  std::size_t characters_ = 0;  // in line_ before at_
};

// Every run (each occurrence, not each distinct text) whose value is one of targets, in
// document order, by first word, then by length.
struct ValueRuns {
  // From the first word to the end of the last, with the index of its target.
  std::vector<FoundRange> ranges;
  // For every range, its first and last word among the document's words.
  std::vector<WordRun> words;
  // For every range, where it starts as a list shows it.
  std::vector<LineColumn> starts;
};

// Fails as valuation fails; a set cancel flag ends it with nothing.
ValueRuns FindValueRunsIn(const SearchedDocument& document, const RuleTable& table,
                          const std::vector<int32_t>& targets,
                          const std::atomic<bool>* cancel = nullptr);

// The ranges alone, of a copy of bytes.
std::vector<FoundRange> FindValueRuns(std::string_view bytes, TextEncoding encoding,
                                      int32_t columnStart, const RuleTable& table,
                                      const std::vector<int32_t>& targets,
                                      const std::atomic<bool>* cancel = nullptr);

// The first run of target whose words are words, as an editor range; the walk ends there.
std::optional<FoundRange> FirstRunWithWords(std::string_view bytes, TextEncoding encoding,
                                            int32_t columnStart, const RuleTable& table,
                                            int32_t target, const std::vector<std::string>& words);

}  // namespace tally::shell
