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
  out.clear();
  bool first = true;
  ForEachWord([&](std::string_view word) {
    if (!first) out += ' ';
    out += word;
    first = false;
  });
}

RunPlacer::RunPlacer(const std::vector<std::string_view>& lines, int32_t columnStart,
                     std::size_t lineBreakBytes)
    : lines_(&lines),
      lineBreakBytes_(lineBreakBytes), record_{.at = DocumentWordCursor(lines, columnStart)},
      last_(record_.at) {}

RunPlacer::RunPlacer(const DocumentWordCursor& at) : record_{.at = at}, last_(at) {}

void RunPlacer::KeepWords(const std::vector<std::string_view>* words) { record_.words = words; }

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

std::vector<std::string_view> DocumentWords(const std::vector<std::string_view>& lines,
                                            int32_t columnStart) {
  std::vector<std::string_view> parts;
  parts.reserve(lines.size());
  for (std::string_view line : lines) parts.push_back(CountedPart(line, columnStart));
  return DocumentWordViews(parts);
}

namespace {

std::size_t WordsOf(const WordRun& run) { return run.last - run.first + 1; }
std::size_t WordsOf(const TargetRun& run) { return WordsOf(run.run); }

// The one loop that hands runs on: the share of progress up to until goes with the runs'
// words, and the meter may cancel between any two runs. visit(run) false stops it.
template <typename Run, typename Visit>
bool HandOnRuns(const std::vector<Run>& runs, detail::ProgressMeter& meter, bool counted,
                double until, Visit&& visit) {
  uint64_t words = 0;
  if (counted)
    for (const Run& run : runs) words += WordsOf(run);
  meter.Begin(words, until);
  for (const Run& run : runs) {
    meter.Advance(WordsOf(run));
    if (!visit(run)) return false;
  }
  meter.Reach(UINT64_MAX);
  return true;
}

// Valuing, nearly all of the work, takes the first half of the progress; the runs are
// found in one step, then handed on in the second half.
constexpr double kValued = 0.5;

}  // namespace

bool ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets, RunSink& sink,
                const RunWalk& walk) {
  detail::ProgressMeter meter(walk.progress);
  const bool counted = walk.progress != nullptr;
  std::vector<std::string_view> ownWords;
  const std::vector<std::string_view>* words = walk.words;
  if (!words && walk.order == RunOrder::AsFound) {
    ownWords = DocumentWords(lines, columnStart);
    words = &ownWords;
  }
  const std::vector<int32_t> values =
      words ? WordValues(*words, table, meter.Handover(kValued))
            : DocumentWordValues(lines, columnStart, table, meter.Handover(kValued));

  if (walk.order == RunOrder::AsFound) {
    RunRecord record{.at = DocumentWordCursor(lines, columnStart), .words = words};
    const RunFinder finder = ChooseRunFinder(values);
    for (std::size_t t = 0; t < targets.size(); ++t) {
      record.target = t;
      const std::vector<WordRun> runs =
          FindTargetRuns(values, targets[t], finder, walk.limits.maxWords);
      sink.Expect(runs.size());
      const double until = kValued + (1 - kValued) * static_cast<double>(t + 1) /
                                         static_cast<double>(targets.size());
      const bool went = HandOnRuns(runs, meter, counted, until, [&](const WordRun& run) {
        if (WordsOf(run) < walk.limits.minWords) return true;
        record.firstWord = run.first;
        record.lastWord = run.last;
        return sink.Run(record);
      });
      if (!went) return false;
    }
    return true;
  }

  const std::vector<TargetRun> found = FindTargetsRuns(values, targets, walk.limits);
  sink.Expect(found.size());
  RunPlacer placer = walk.lineBreakBytes == kNoOffsets
                         ? RunPlacer(DocumentWordCursor(lines, columnStart))
                         : RunPlacer(lines, columnStart, walk.lineBreakBytes);
  placer.KeepWords(words);
  return HandOnRuns(found, meter, counted, 1.0,
                    [&](const TargetRun& run) { return sink.Run(placer.Place(run)); });
}

bool ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets,
                const RunLimits& limits, RunSink& sink, std::size_t lineBreakBytes,
                ReportProgress* progress) {
  RunWalk walk;
  walk.limits = limits;
  walk.lineBreakBytes = lineBreakBytes;
  walk.progress = progress;
  return ForEachRun(lines, columnStart, table, targets, sink, walk);
}

namespace {

// The words' values, the lines in ranges to the threads, which first count their words
// and then value them into their place in the one list: lists of their own would hold
// the document's values twice at the end.
std::vector<int32_t> ValuesInRanges(const std::vector<std::string_view>& lines, int32_t columnStart,
                                    const RuleTable& table, const ParallelWork& work) {
  const std::size_t ranges = 4 * static_cast<std::size_t>(std::max(1u, work.Threads()));
  auto firstLine = [&](std::size_t r) { return lines.size() * r / ranges; };
  std::vector<std::size_t> starts(ranges + 1, 0);
  work.For(ranges, [&](std::size_t r) {
    DocumentWordCursor word(lines, columnStart, firstLine(r), firstLine(r + 1));
    std::size_t count = 0;
    while (word.Next()) ++count;
    starts[r + 1] = count;
  });
  for (std::size_t r = 0; r < ranges; ++r) starts[r + 1] += starts[r];
  std::vector<int32_t> values(starts[ranges]);
  work.For(ranges, [&](std::size_t r) {
    ValueRemainingWords(DocumentWordCursor(lines, columnStart, firstLine(r), firstLine(r + 1)),
                        table, values.data() + starts[r]);
  });
  return values;
}

}  // namespace

bool ForEachRun(const std::vector<std::string_view>& lines, int32_t columnStart,
                const RuleTable& table, const std::vector<int32_t>& targets,
                const RunLimits& limits, const ParallelWork& work, PartedRunSink& sink,
                std::size_t rangeBytes) {
  const std::size_t threads = std::max(1u, work.Threads());
  const std::vector<int32_t> values = ValuesInRanges(lines, columnStart, table, work);
  const std::vector<TargetRun> found = FindTargetsRuns(values, targets, limits);
  // Ranges of runs (so of start words) of about rangeBytes of text each, a wave of them at
  // a time, one to each part: the parts stay small whatever the number of runs. A run's
  // text is reckoned from the document's mean word, as its words are not kept; each
  // range starts from a cursor on its first run.
  uint64_t bytes = 0;
  for (std::string_view line : lines) bytes += line.size() + 1;
  const uint64_t wordBytes = bytes / std::max<std::size_t>(1, values.size()) + 1;
  std::vector<std::size_t> bounds = {0};
  std::vector<DocumentWordCursor> starts;
  DocumentWordCursor walk(lines, columnStart);
  uint64_t span = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (bounds.back() == i) {
      walk.MoveTo(found[i].run.first);
      starts.push_back(walk);
    }
    span += WordsOf(found[i]) * wordBytes + 64;
    if (span >= rangeBytes) {
      bounds.push_back(i + 1);
      span = 0;
    }
  }
  if (bounds.back() != found.size()) bounds.push_back(found.size());
  std::vector<char> stopped(threads);
  for (std::size_t wave = 0; wave + 1 < bounds.size(); wave += threads) {
    const std::size_t parts = std::min(threads, bounds.size() - 1 - wave);
    work.For(parts, [&](std::size_t p) {
      RunSink& part = sink.Part(p);
      RunPlacer placer(starts[wave + p]);
      stopped[p] = false;
      for (std::size_t i = bounds[wave + p]; i < bounds[wave + p + 1] && !stopped[p]; ++i)
        stopped[p] = !part.Run(placer.Place(found[i]));
    });
    for (std::size_t p = 0; p < parts; ++p)
      if (!sink.HandOn(p) || stopped[p]) return false;
  }
  return true;
}

}  // namespace tally
