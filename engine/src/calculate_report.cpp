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

std::vector<std::string> CalculateReport(const std::vector<std::string_view>& lines,
                                         int32_t columnStart, bool html,
                                         std::string_view fileName, const RuleTable& table) {
  std::vector<std::string> report;
  report.reserve(html ? 3 * lines.size() + 4 : lines.size() + 1);
  if (html) report.push_back(ReportHeader(fileName));
  int32_t documentTotal = 0;
  for (std::string_view line : lines) {
    std::string entry;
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
    });
    AppendBracketed(entry, lineTotal);
    if (html) report.emplace_back("<P>");
    report.push_back(std::move(entry));
    if (html) report.emplace_back("</P>");
  }
  if (html) report.emplace_back("<P>");
  report.push_back("Document Total: " + DecimalText(documentTotal));
  if (html) report.emplace_back(kCalculateClosingLine);
  return report;
}

}  // namespace tally
