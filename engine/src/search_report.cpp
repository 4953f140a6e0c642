#include "progress_meter.h"
#include "tally/collation.h"
#include "tally/integer_text.h"
#include "tally/listed_texts.h"
#include "tally/report.h"
#include "tally/search.h"
#include "tally/text_value.h"
#include "tally/word_views.h"

namespace tally {

void SearchReport(const std::vector<std::string_view>& lines, int32_t columnStart, bool html,
                  std::string_view fileName, const RuleTable& table, int32_t target,
                  const Collation& collation, ReportSink& sink, ReportProgress* progress,
                  const RunLimits& limits) {
  detail::ProgressMeter meter(progress);
  if (html) {
    sink.Add(ReportHeader(fileName));
    sink.Add("<P>");
  }

  std::vector<std::string_view> parts;
  parts.reserve(lines.size());
  for (std::string_view line : lines) parts.push_back(CountedPart(line, columnStart));

  // Empty words add nothing to a run, and the walk from an empty word finds what the
  // walk from the next word finds, so only the other words take part.
  const std::vector<std::string_view> words = DocumentWordViews(parts);
  uint64_t wordBytes = 0;
  for (std::string_view word : words) wordBytes += word.size();
  // Valuing goes with the words' bytes; it takes the first half of the bar, the runs
  // found (in one step) and listed the second.
  meter.Begin(wordBytes, 0.5);
  std::vector<int32_t> values;
  values.reserve(words.size());
  for (std::string_view word : words) {
    values.push_back(TextValue(word, table));
    meter.Advance(word.size());
  }

  // Words never hold "&", "<" or ">" (they separate words), so a listed form is its entry
  // in a frame that every entry shares, and comparing entries compares listed forms.
  // Nor can an entry, which ends in digits, match the header or the "<P>" line.
  ListedTexts listed(words, " = " + DecimalText(target), collation);
  std::string entry;
  std::string framed;
  const std::vector<WordRun> runs =
      FindTargetRuns(values, target, ChooseRunFinder(values), limits.maxWords);
  // Listing goes with the words of the runs: entries can be long, and runs can overlap.
  uint64_t runWords = 0;
  for (const WordRun& run : runs) runWords += run.last - run.first + 1;
  meter.Begin(runWords, 1.0);
  for (const WordRun& run : runs) {
    meter.Advance(run.last - run.first + 1);
    if (run.last - run.first + 1 < limits.minWords) continue;
    listed.MakeEntry(run, entry);
    if (!listed.AddIfNew(run, entry)) continue;
    if (html) {
      framed = "<P>";
      AppendHtmlEscaped(framed, entry);
      framed += "</P>";
      sink.Add(framed);
    } else {
      sink.Add(entry);
    }
  }

  if (html) sink.Add(kSearchClosingLine);
}

}  // namespace tally
