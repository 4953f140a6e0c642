#pragma once
// The one path from a document's lines to words, values, runs and their places. Reports,
// row formats, the find bar and the corpus search are its consumers: each takes records
// from here through a sink of its own and only decides how they look.
//
//   lines --(Calculate's split)--> LineWord records ------------> LineWordSink
//   lines --(Search's split)-----> word values --> runs --> RunRecord --> RunSink
//
// Every word is valued by WordValue, so a new way of valuing changes every view at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tally/columns.h"
#include "tally/rule_table.h"
#include "tally/search.h"
#include "tally/word_cursor.h"
#include "tally/word_value.h"

namespace tally {

class ReportProgress;

// ---- Words as Calculate reads them: the comma-list rule on each line's counted part.

struct LineWord {
  std::size_t line;    // 0-based
  std::size_t column;  // 0-based byte offset in the line; a quoted word's is its quote's
  // Empty for the item between two commas. A quoted word is made afresh and lives only
  // during the call; others are views into the line.
  std::string_view text;
};

class LineWordSink {
 public:
  virtual ~LineWordSink() = default;
  // Before a line's words: the line's bytes that Ignore Columns leaves unread.
  virtual void BeginLine(std::size_t /*line*/, std::string_view /*prefix*/) {}
  // values: the word's value under each table, in the tables' order.
  virtual void Word(const LineWord& word, const int32_t* values) = 0;
  // The line's totals and, at the end, the document's (wrapping sums), one per table.
  virtual void EndLine(const int32_t* /*totals*/) {}
  virtual void EndDocument(const int32_t* /*totals*/) {}
};

// Every word of every line, valued under each table. progress counts the lines' bytes
// and may cancel (ReportCancelled).
void ValueLineWords(const std::vector<std::string_view>& lines, int32_t columnStart,
                    const std::vector<const RuleTable*>& tables, LineWordSink& sink,
                    ReportProgress* progress = nullptr);

// ---- Words as Search reads them: the non-empty words, never across lines.

// The value of every word, in order, walked with a DocumentWordCursor (nothing stored a
// word). progress counts the words' bytes against the lines' and may cancel.
std::vector<int32_t> DocumentWordValues(const std::vector<std::string_view>& lines,
                                        int32_t columnStart, const RuleTable& table,
                                        ReportProgress* progress = nullptr);
// The values of the words a cursor has still to give, into out, which has room for them;
// returns how many. For ranges of lines valued on several threads.
std::size_t ValueRemainingWords(DocumentWordCursor words, const RuleTable& table, int32_t* out);
// The value of every word of a list of word views, in order.
std::vector<int32_t> WordValues(const std::vector<std::string_view>& words, const RuleTable& table,
                                ReportProgress* progress = nullptr);

// The non-empty words of the lines' counted parts as views into the lines: what the
// Search report and the results list keep to go back to earlier runs' words.
std::vector<std::string_view> DocumentWords(const std::vector<std::string_view>& lines,
                                            int32_t columnStart);

// A run of words by value, with where it stands.
struct RunRecord {
  std::size_t firstWord = 0;  // indices among the document's non-empty words
  std::size_t lastWord = 0;
  std::size_t target = 0;  // index into the targets asked for
  // Where runs are placed (in order of first word): the 0-based line of the first word
  // and its 0-based byte offset in the line; 0 for runs as found.
  std::size_t line = 0;
  std::size_t column = 0;
  // Document offsets of the first byte and one past the last, when the walk counts
  // offsets; 0 otherwise.
  std::size_t begin = 0;
  std::size_t end = 0;
  // The cursor on the first word, from which the run's words can be walked, when the
  // walk keeps no words.
  DocumentWordCursor at;
  // The document's words, when the walk keeps them (RunWalk::words); null otherwise.
  const std::vector<std::string_view>* words = nullptr;

  std::size_t Words() const { return lastWord - firstWord + 1; }
  // Calls visit(std::string_view) for each word of the run, in order.
  template <typename Visit>
  void ForEachWord(Visit&& visit) const {
    if (words) {
      for (std::size_t w = firstWord; w <= lastWord; ++w) visit((*words)[w]);
      return;
    }
    DocumentWordCursor word = at;
    visit(word.Word());
    for (std::size_t w = firstWord; w < lastWord; ++w) {
      word.Next();
      visit(word.Word());
    }
  }
  // The run's words joined by single spaces, in place of out's contents.
  void Text(std::string& out) const;
};

class RunSink {
 public:
  virtual ~RunSink() = default;
  // How many runs at most follow, for room made at once: before the first run, and in
  // the order as found before each target's runs.
  virtual void Expect(std::size_t /*runs*/) {}
  // One run; false ends the walk there.
  virtual bool Run(const RunRecord& run) = 0;
};

// Places runs taken in order of first word, walking the document once.
class RunPlacer {
 public:
  // From the document's start, counting offsets in lines joined by line breaks of
  // lineBreakBytes bytes (2 for CR LF).
  RunPlacer(const std::vector<std::string_view>& lines, int32_t columnStart,
            std::size_t lineBreakBytes = 2);
  // From a cursor that stands on or before the first run's first word; no offsets.
  explicit RunPlacer(const DocumentWordCursor& at);

  // The records carry words (DocumentWords of the same lines) from now on.
  void KeepWords(const std::vector<std::string_view>* words);

  const RunRecord& Place(const TargetRun& run);

 private:
  std::size_t OffsetOf(const DocumentWordCursor& word, std::size_t& line,
                       std::size_t& lineStart) const;

  const std::vector<std::string_view>* lines_ = nullptr;  // with offsets only
  std::size_t lineBreakBytes_ = 0;
  RunRecord record_;
  bool placed_ = false;
  DocumentWordCursor last_;
  std::size_t firstLine_ = 0, firstLineStart_ = 0;  // offset counting, first word
  std::size_t lastLine_ = 0, lastLineStart_ = 0;    // offset counting, last word
};

// For ForEachRun: runs placed by line and column only, as rows need no offsets.
inline constexpr std::size_t kNoOffsets = std::numeric_limits<std::size_t>::max();

enum class RunOrder {
  // By first word, then last word, then the targets' order, each placed in the document.
  ByFirstWord,
  // For each target in turn, in the order in which walking from every start first finds
  // them (FindTargetRuns): the Search report's order. Not placed, and the words are kept.
  // A walk ends after limits.maxWords words; runs of fewer than limits.minWords words
  // are found (the walk goes on after them) but not handed on.
  AsFound,
};

// How ForEachRun walks and what it hands on.
struct RunWalk {
  RunLimits limits;
  RunOrder order = RunOrder::ByFirstWord;
  // Placed runs' offsets count line breaks of this many bytes (2 for CR LF); kNoOffsets
  // places by line and column only.
  std::size_t lineBreakBytes = 2;
  // The document's words (DocumentWords of the same lines), when the caller keeps them:
  // valued from the list, and handed on with every run. Without them the words are
  // walked with a cursor and nothing stores a word, unless the order needs them.
  const std::vector<std::string_view>* words = nullptr;
  // May cancel (ReportCancelled): valuing takes the first half, handing the runs on
  // (counted by their words) the second.
  ReportProgress* progress = nullptr;
};

// All of the second path at once: the runs of the document under table for every
// target, handed to sink in walk's order until it says to stop. False when the sink
// stopped the walk.
bool ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets, RunSink& sink,
                const RunWalk& walk);
// The same in order of first word, with the limits, the offsets and the progress given.
bool ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets,
                const RunLimits& limits, RunSink& sink, std::size_t lineBreakBytes = 2,
                ReportProgress* progress = nullptr);

// Work shared out among threads, for documents large enough to be worth it.
class ParallelWork {
 public:
  virtual ~ParallelWork() = default;
  // How many threads at most take part.
  virtual unsigned Threads() const = 0;
  // Calls work(i) for every i below count, on up to Threads() threads at once; the first
  // exception thrown is thrown again once all have stopped.
  virtual void For(std::size_t count, const std::function<void(std::size_t)>& work) const = 0;
};

// A sink that takes runs on several threads at once: the runs in ranges, each range by
// the part of the thread that places it, the parts handed on in the ranges' order.
class PartedRunSink {
 public:
  virtual ~PartedRunSink() = default;
  // The sink of part `part` (below the number of threads): one range of runs at a time.
  virtual RunSink& Part(std::size_t part) = 0;
  // Hands on the range the part took, on the walk's thread, in the ranges' order. False
  // ends the walk there.
  virtual bool HandOn(std::size_t part) = 0;
};

// ForEachRun in order of first word, placed by line and column only, with the words
// valued in ranges of lines and the runs placed in ranges of about rangeBytes of text,
// shared out by work. The runs are those of the one-thread walk, in the same order.
bool ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets,
                const RunLimits& limits, const ParallelWork& work, PartedRunSink& sink,
                std::size_t rangeBytes = 1 << 20);

}  // namespace tally
