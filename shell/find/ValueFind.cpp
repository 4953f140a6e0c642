/*
 * Finds the runs of consecutive words whose value is one of the targets by giving the engine's
 * ForEachRun a sink that records each run. SearchedDocument splits its own bytes into lines and
 * words once, so every run can be kept as a pair of word indices into them. RunCollector looks up
 * every word's editor start and end in one forward pass before the walk, then turns each reported
 * run into an editor range, its word span and a line and column from LineColumns. CancelFlag lets
 * another thread stop the walk through an atomic flag. FirstRunWithWords walks for a single target
 * and converts only the matching run's two byte offsets.
 */
#include "find/ValueFind.h"

#include "tally/pipeline.h"
#include "tally/report.h"
#include "tally/text_lines.h"

namespace tally::shell {

namespace {

class CancelFlag : public ReportProgress {
 public:
  explicit CancelFlag(const std::atomic<bool>* cancel) : cancel_(cancel) {}
  // A null flag never stops the walk; once the flag is set every call answers false. A relaxed
  // load is enough because only the flag's own value is read.
  bool Continue(double) override { return !cancel_ || !cancel_->load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>* cancel_;
};

// Each run as its words' range, its editor range and where it starts. Every word's editor
// range is found in one pass over the bytes beforehand, as the runs' ends do not ascend.
class RunCollector final : public RunSink {
 public:
  // Each word's start offset and its end offset are visited in document order, so the offsets
  // passed to the EditorPositionWalk only ascend. starts_ and ends_ then answer any run in
  // constant time, whatever order the runs arrive in.
  explicit RunCollector(const SearchedDocument& document)
      : document_(document), columns_(document.Bytes(), document.Encoding()) {
    const std::vector<std::string_view>& words = document.Words();
    starts_.reserve(words.size());
    ends_.reserve(words.size());
    EditorPositionWalk walk(document.Bytes(), document.Encoding());
    for (std::size_t w = 0; w < words.size(); ++w) {
      starts_.push_back(walk.At(document.OffsetOf(w)));
      ends_.push_back(walk.At(document.OffsetOf(w) + words[w].size()));
    }
  }

  // Reserving the announced count up front means the three parallel vectors each grow once.
  void Expect(std::size_t runs) override {
    found.ranges.reserve(runs);
    found.words.reserve(runs);
    found.starts.reserve(runs);
  }

  // The range runs from the first word's start to the last word's end, in editor units: a first
  // word starting at 10 and a last word ending at 17 give {10, 7, target}. at - r.column is the
  // start of the run's line, which LineColumns needs to restart its count. Returning true lets the
  // walk go on.
  bool Run(const RunRecord& r) override {
    const int start = starts_[r.firstWord];
    found.ranges.push_back({start, ends_[r.lastWord] - start, static_cast<int>(r.target)});
    found.words.push_back({r.firstWord, r.lastWord});
    const std::size_t at = document_.OffsetOf(r.firstWord);
    found.starts.push_back(columns_.At(r.line, at - r.column, at));
    return true;
  }

  ValueRuns found;

 private:
  const SearchedDocument& document_;
  LineColumns columns_;
  std::vector<int> starts_, ends_;
};

}  // namespace

SearchedDocument::SearchedDocument(std::string bytes, TextEncoding encoding, int32_t columnStart)
    : bytes_(std::move(bytes)), encoding_(encoding), columnStart_(columnStart) {
  // The lines and words are views into bytes_, so bytes_ is moved in before they are made, and
  // copying is deleted so that no copy can point into another object's bytes.
  lines_ = SplitLines(bytes_);
  words_ = DocumentWords(lines_, columnStart_);
}

// Words are joined by exactly one space whatever separated them, across line breaks too. The loop
// expects first <= last.
std::string SearchedDocument::Text(const WordRun& run) const {
  std::string text;
  for (std::size_t w = run.first; w <= run.last; ++w) {
    if (w > run.first) text += ' ';
    text += words_[w];
  }
  return text;
}

// The count restarts from lineStart only when the line changes or at moves back, and otherwise
// adds just the bytes since the last call. In UTF-8, for a line whose bytes are C3 A9 then '=',
// asking for offset 3 counts C3 and '=' but not the continuation byte A9, so the column is 3.
LineColumn LineColumns::At(std::size_t line, std::size_t lineStart, std::size_t at) {
  if (line != line_ || at < at_) {
    line_ = line;
    at_ = lineStart;
    characters_ = 0;
  }
  const std::string_view passed = bytes_.substr(at_, at - at_);
  // A character is one byte of Windows-1252, or one UTF-8 byte that no other continues.
  if (encoding_ == TextEncoding::Utf8) {
    // A byte of the form 10xxxxxx continues a character and is not counted, so a four-byte
    // character counts once.
    for (char b : passed) characters_ += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  } else {
    // Every encoding other than UTF-8 is counted one byte per character.
    characters_ += passed.size();
  }
  at_ = at;
  return {static_cast<int>(line) + 1, static_cast<int>(characters_) + 1};
}

// The walk reads the words the document has already split, and its progress reports go to
// CancelFlag.
ValueRuns FindValueRunsIn(const SearchedDocument& document, const RuleTable& table,
                          const std::vector<int32_t>& targets, const std::atomic<bool>* cancel) {
  CancelFlag progress(cancel);
  RunWalk walk;
  walk.lineBreakBytes = kNoOffsets;
  walk.words = &document.Words();
  walk.progress = &progress;
  RunCollector runs(document);
  try {
    ForEachRun(document.Lines(), document.ColumnStart(), table, targets, runs, walk);
  } catch (const ReportCancelled&) {
    return {};
  }
  return std::move(runs.found);
}

std::vector<FoundRange> FindValueRuns(std::string_view bytes, TextEncoding encoding,
                                      int32_t columnStart, const RuleTable& table,
                                      const std::vector<int32_t>& targets,
                                      const std::atomic<bool>* cancel) {
  // The bytes are copied into a SearchedDocument so that the word views have owned storage that
  // lasts through the walk.
  const SearchedDocument document{std::string(bytes), encoding, columnStart};
  return FindValueRunsIn(document, table, targets, cancel).ranges;
}

std::optional<FoundRange> FirstRunWithWords(std::string_view bytes, TextEncoding encoding,
                                            int32_t columnStart, const RuleTable& table,
                                            int32_t target, const std::vector<std::string>& words) {
  // An empty word list can match no run, so the walk is skipped.
  if (words.empty()) return std::nullopt;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  // Skips any run of another length before comparing words one by one. A match records where the
  // first word starts and the last word ends, and returning false on a match stops the walk.
  struct FirstWithWords final : RunSink {
    const std::vector<std::string>* words;
    std::optional<std::pair<const char*, const char*>> found;
    bool Run(const RunRecord& run) override {
      if (run.Words() != words->size()) return true;
      std::size_t i = 0;
      bool same = true;
      const char* end = nullptr;
      run.ForEachWord([&](std::string_view word) {
        // i moves on even after a mismatch, and end follows every word, so end is always the end
        // of the last word.
        same = same && word == (*words)[i++];
        end = word.data() + word.size();
      });
      if (same) found.emplace(run.at.Word().data(), end);
      return !same;
    }
  } first;
  first.words = &words;
  RunWalk walk;
  walk.lineBreakBytes = kNoOffsets;
  ForEachRun(lines, columnStart, table, {target}, first, walk);
  if (!first.found) return std::nullopt;
  EditorPositionWalk positions(bytes, encoding);
  // The found pointers point into bytes, because the lines were split from them. Start comes
  // before end, so one forward walk gives both positions. The target index is 0 because only one
  // target was searched.
  const int start = positions.At(static_cast<std::size_t>(first.found->first - bytes.data()));
  const int end = positions.At(static_cast<std::size_t>(first.found->second - bytes.data()));
  return FoundRange{start, end - start, 0};
}

}  // namespace tally::shell
