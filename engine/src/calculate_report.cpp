#include "progress_meter.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/text_value.h"
#include "tally/word_views.h"

namespace tally {

namespace {

// "[", the decimal text of value and "]" in one append.
void AppendBracketed(std::string& out, int32_t value) {
  char buf[16];
  char* end = buf + sizeof buf;
  char* p = end;
  *--p = ']';
  uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  *--p = '[';
  out.append(p, end);
}

void AppendText(std::string& out, std::string_view text, bool html) {
  if (html) {
    AppendHtmlEscaped(out, text);
  } else {
    out += text;
  }
}

}  // namespace

void CalculateReport(const std::vector<std::string_view>& lines, int32_t columnStart, bool html,
                     std::string_view fileName, const RuleTable& table, ReportSink& sink,
                     ReportProgress* progress) {
  // The work goes with the bytes: one unit a byte, and one a line break.
  detail::ProgressMeter meter(progress);
  uint64_t total = 0;
  for (std::string_view line : lines) total += line.size() + 1;
  meter.Begin(total, 1.0);
  uint64_t reached = 0;

  if (html) sink.Add(ReportHeader(fileName));
  int32_t documentTotal = 0;
  std::string entry;  // one buffer for every line
  for (std::string_view line : lines) {
    entry.clear();
    entry.reserve(line.size() * 2 + 8);
    AppendText(entry, LinePrefix(line, columnStart), html);
    int32_t lineTotal = 0;
    ForEachLineWord(CountedPart(line, columnStart), [&](std::string_view word) {
      const int32_t value = TextValue(word, table);
      lineTotal = WrapAdd(lineTotal, value);
      documentTotal = WrapAdd(documentTotal, value);
      AppendText(entry, word, html);
      if (value >= 1) AppendBracketed(entry, value);
      entry += ' ';
      // Never more than the line's bytes (a quoted word loses its quotes), so the count
      // never falls back at the line's end.
      meter.Advance(word.size());
    });
    AppendBracketed(entry, lineTotal);
    if (html) sink.Add("<P>");
    sink.Add(entry);
    if (html) sink.Add("</P>");
    reached += line.size() + 1;
    meter.Reach(reached);
  }
  if (html) sink.Add("<P>");
  sink.Add("Document Total: " + DecimalText(documentTotal));
  if (html) sink.Add(kCalculateClosingLine);
}

}  // namespace tally
