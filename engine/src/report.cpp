#include "tally/report.h"

#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/text_lines.h"

namespace tally {

int32_t ColumnStartFromEntry(std::string_view entry) {
  return WrapAdd(ParseIntegerOr(entry, 0), 1);
}

std::string_view CountedPart(std::string_view line, int32_t columnStart) {
  if (columnStart < 1) return line;
  const std::size_t skip = static_cast<std::size_t>(columnStart) - 1;
  return skip < line.size() ? line.substr(skip) : std::string_view{};
}

std::string_view LinePrefix(std::string_view line, int32_t columnStart) {
  if (columnStart < 1) return {};
  return line.substr(0, static_cast<std::size_t>(columnStart) - 1);
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default: continue;
    }
    out.append(text, from, i - from);
    out += entity;
    from = i + 1;
  }
  out.append(text, from, text.size() - from);
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  AppendHtmlEscaped(out, text);
  return out;
}

std::string ReportHeader(std::string_view fileName) {
  std::string name = HtmlEscape(fileName);
  return "<HTML><TITLE>" + name + " Generated Output</TITLE><BODY><H1>" + name +
         " Generated Output</H1><P>";
}

void ReportFile::Add(std::string_view line) {
  writer_.Write(line);
  writer_.Write("\r\n");
  size_ += line.size() + 2;
  if (size_ <= keepLimit_) {
    kept_.append(line);
    kept_.append("\r\n");
  } else if (!kept_.empty()) {
    std::string().swap(kept_);
  }
}

}  // namespace tally
