#include "tally/pipeline.h"

#include <algorithm>

#include "line_words.h"
#include "progress_meter.h"
#include "tally/integer_text.h"
#include "tally/word_views.h"

namespace tally {

void ValueLineWords(const std::vector<std::string_view>& lines, int32_t columnStart,
                    const std::vector<const RuleTable*>& tables, LineWordSink& sink,
                    ReportProgress* progress) {
  detail::ValueLineWordsInto(lines, columnStart, tables, sink, progress);
}

namespace {

// The one valuing loop of Search's words, whatever holds them: next(word) gives the next
// word and false after the last.
template <typename Next, typename Store>
void ValueEachWord(Next&& next, const RuleTable& table, Store&& store,
                   detail::ProgressMeter* meter) {
  std::string_view word;
  while (next(word)) {
    store(WordValue(word, table));
    if (meter) meter->Advance(word.size());
  }
}

}  // namespace

std::vector<int32_t> DocumentWordValues(const std::vector<std::string_view>& lines,
                                        int32_t columnStart, const RuleTable& table,
                                        ReportProgress* progress) {
  std::vector<int32_t> values;
  if (lines.empty()) return values;
  uint64_t bytes = 0;
  for (std::string_view line : lines) bytes += line.size();
  // Room for the most words the lines can hold (a byte and a separator each) from the
  // start: growing would hold the old list and one twice its size at once, and what is
  // never written is never given memory.
  values.reserve(static_cast<std::size_t>((bytes + lines.size()) / 2 + 1));
  detail::ProgressMeter meter(progress);
  if (progress) meter.Begin(bytes, 1.0);
  DocumentWordCursor cursor(lines, columnStart);
  ValueEachWord(
      [&](std::string_view& word) {
        if (!cursor.Next()) return false;
        word = cursor.Word();
        return true;
      },
      table, [&](int32_t value) { values.push_back(value); }, progress ? &meter : nullptr);
  if (progress) meter.Reach(UINT64_MAX);
  return values;
}

std::size_t ValueRemainingWords(DocumentWordCursor words, const RuleTable& table, int32_t* out) {
  std::size_t count = 0;
  ValueEachWord(
      [&](std::string_view& word) {
        if (!words.Next()) return false;
        word = words.Word();
        return true;
      },
      table, [&](int32_t value) { out[count++] = value; }, nullptr);
  return count;
}

std::vector<int32_t> WordValues(const std::vector<std::string_view>& words, const RuleTable& table,
                                ReportProgress* progress) {
  detail::ProgressMeter meter(progress);
  uint64_t bytes = 0;
  if (progress)
    for (std::string_view word : words) bytes += word.size();
  meter.Begin(bytes, 1.0);
  std::vector<int32_t> values;
  values.reserve(words.size());
  std::size_t i = 0;
  ValueEachWord(
      [&](std::string_view& word) {
        if (i == words.size()) return false;
        word = words[i++];
        return true;
      },
      table, [&](int32_t value) { values.push_back(value); }, &meter);
  return values;
}

void RunRecord::Text(std::string& out) const {
  out.assign(at.Word());
  bool first = true;
  ForEachWord([&](std::string_view word) {
    if (!first) {
      out += ' ';
      out += word;
    }
    first = false;
  });
}

RunPlacer::RunPlacer(const std::vector<std::string_view>& lines, int32_t columnStart,
                     std::size_t lineBreakBytes)
    : lines_(&lines),
      lineBreakBytes_(lineBreakBytes),
      record_{0, 0, 0, 0, 0, 0, 0, DocumentWordCursor(lines, columnStart)},
      last_(record_.at) {}

RunPlacer::RunPlacer(const DocumentWordCursor& at)
    : record_{0, 0, 0, 0, 0, 0, 0, at}, last_(at) {}

std::size_t RunPlacer::OffsetOf(const DocumentWordCursor& word, std::size_t& line,
                                std::size_t& lineStart) const {
  // Lines are passed once in all, as runs come in order of first word.
  for (; line < word.Line(); ++line) lineStart += (*lines_)[line].size() + lineBreakBytes_;
  return lineStart + word.Column();
}

const RunRecord& RunPlacer::Place(const TargetRun& found) {
  const WordRun run = found.run;
  RunRecord& r = record_;
  r.at.MoveTo(run.first);
  r.firstWord = run.first;
  r.lastWord = run.last;
  r.target = found.target;
  r.line = r.at.Line();
  r.column = r.at.Column();
  if (lines_) {
    r.begin = OffsetOf(r.at, firstLine_, firstLineStart_);
    // The last word is found from the last run's when it lies ahead of it, as it mostly
    // does, and from the first word otherwise.
    if (!placed_ || run.last < last_.Index() || last_.Index() < run.first) {
      last_ = r.at;
      lastLine_ = firstLine_;
      lastLineStart_ = firstLineStart_;
    }
    last_.MoveTo(run.last);
    r.end = OffsetOf(last_, lastLine_, lastLineStart_) + last_.Word().size();
  }
  placed_ = true;
  return r;
}

void ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets,
                const RunLimits& limits, RunSink& sink, std::size_t lineBreakBytes,
                ReportProgress* progress) {
  // Valuing is nearly all of the work; the finder's passes take the last tenth.
  struct Share final : ReportProgress {
    ReportProgress* outer;
    double from, until;
    bool Continue(double done) override {
      return !outer || outer->Continue(from + (until - from) * done);
    }
  };
  Share valuing{}, finding{};
  valuing.outer = finding.outer = progress;
  valuing.from = 0, valuing.until = 0.9, finding.from = 0.9, finding.until = 1.0;

  const std::vector<int32_t> values =
      DocumentWordValues(lines, columnStart, table, progress ? &valuing : nullptr);
  detail::ProgressMeter meter(progress ? &finding : nullptr);
  meter.Begin(1, 1.0);
  const std::vector<TargetRun> found = FindTargetsRuns(values, targets, limits);
  meter.Advance(1);
  if (lineBreakBytes == kNoOffsets) {
    RunPlacer placer{DocumentWordCursor(lines, columnStart)};
    for (const TargetRun& run : found) sink.Run(placer.Place(run));
  } else {
    RunPlacer placer(lines, columnStart, lineBreakBytes);
    for (const TargetRun& run : found) sink.Run(placer.Place(run));
  }
}

}  // namespace tally
