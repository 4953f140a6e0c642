#include "line_words.h"
#include "tally/integer_text.h"
#include "tally/pipeline.h"
#include "tally/report.h"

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

// Calculate's lines from the pipeline's words: every word, its value in brackets when
// above 0, the line's total. The plain and HTML forms differ only in the frame and in how
// the document's text is written, fixed when the printer is made.
template <bool kHtml>
class CalculatePrinter final : public LineWordSink {
 public:
  CalculatePrinter(ReportSink& sink, std::string_view fileName) : sink_(sink) {
    if constexpr (kHtml) sink_.Add(ReportHeader(fileName));
  }

  void BeginLine(std::size_t, std::string_view prefix) override {
    entry_.clear();
    AppendText(prefix);
  }
  void Word(const LineWord& word, const int32_t* values) override {
    AppendText(word.text);
    if (values[0] >= 1) AppendBracketed(entry_, values[0]);
    entry_ += ' ';
  }
  void EndLine(const int32_t* totals) override {
    AppendBracketed(entry_, totals[0]);
    if constexpr (kHtml) {
      sink_.Add("<P>");
      sink_.Add(entry_);
      sink_.Add("</P>");
    } else {
      sink_.Add(entry_);
    }
  }
  void EndDocument(const int32_t* totals) override {
    if constexpr (kHtml) sink_.Add("<P>");
    sink_.Add("Document Total: " + DecimalText(totals[0]));
    if constexpr (kHtml) sink_.Add(kCalculateClosingLine);
  }

 private:
  void AppendText(std::string_view text) {
    if constexpr (kHtml)
      AppendHtmlEscaped(entry_, text);
    else
      entry_ += text;
  }

  ReportSink& sink_;
  std::string entry_;  // one buffer for every line
};

}  // namespace

void CalculateReport(const std::vector<std::string_view>& lines, const RuleTable& table,
                     ReportSink& sink, const ReportOptions& options) {
  const std::vector<const RuleTable*> tables = {&table};
  if (options.html) {
    CalculatePrinter<true> printer(sink, options.fileName);
    detail::ValueLineWordsInto(lines, options.columnStart, tables, printer, options.progress);
  } else {
    CalculatePrinter<false> printer(sink, options.fileName);
    detail::ValueLineWordsInto(lines, options.columnStart, tables, printer, options.progress);
  }
}

}  // namespace tally
