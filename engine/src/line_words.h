#pragma once
// The walk of ValueLineWords, made for one kind of sink: a report's own printer is called
// directly for each word, where the public function calls any sink through its interface.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "progress_meter.h"
#include "tally/columns.h"
#include "tally/integer_text.h"
#include "tally/pipeline.h"
#include "tally/word_views.h"

namespace tally::detail {

template <typename Sink>
void ValueLineWordsInto(const std::vector<std::string_view>& lines, int32_t columnStart,
                        const std::vector<const RuleTable*>& tables, Sink& sink,
                        ReportProgress* progress) {
  // The work goes with the bytes: one unit a byte, and one a line break.
  ProgressMeter meter(progress);
  uint64_t total = 0;
  for (std::string_view line : lines) total += line.size() + 1;
  meter.Begin(total, 1.0);
  uint64_t reached = 0;

  const std::size_t count = tables.size();
  std::vector<int32_t> values(count), lineTotals(count), documentTotals(count);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    const std::string_view part = CountedPart(line, columnStart);
    const std::size_t before = static_cast<std::size_t>(part.data() - line.data());
    sink.BeginLine(l, LinePrefix(line, columnStart));
    std::fill(lineTotals.begin(), lineTotals.end(), 0);
    ForEachPlacedLineWord(part, [&](std::string_view word, std::size_t offset) {
      int32_t* value = values.data();
      int32_t* lineTotal = lineTotals.data();
      int32_t* documentTotal = documentTotals.data();
      for (std::size_t t = 0; t < count; ++t) {
        value[t] = WordValue(word, *tables[t]);
        lineTotal[t] = WrapAdd(lineTotal[t], value[t]);
        documentTotal[t] = WrapAdd(documentTotal[t], value[t]);
      }
      sink.Word({l, before + offset, word}, values.data());
      // Never more than the line's bytes (a quoted word loses its quotes), so the count
      // never falls back at the line's end.
      meter.Advance(word.size());
    });
    sink.EndLine(lineTotals.data());
    reached += line.size() + 1;
    meter.Reach(reached);
  }
  sink.EndDocument(documentTotals.data());
}

}  // namespace tally::detail
