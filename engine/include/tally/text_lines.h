#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// Cuts text at its line breaks: CR LF is one break, a lone CR or LF is one break each
// (so LF CR is two). A break at the very end gives no extra empty line; an empty text
// has no lines. Calls visit(line, lineBreak) for each line in order, both views into
// text; lineBreak is empty only for a last line that no break ends.
template <typename Visit>
void ForEachLineAndBreak(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    const std::size_t end = i;
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    visit(text.substr(start, end - start), text.substr(end, i + 1 - end));
    start = i + 1;
  }
  if (start < n) visit(text.substr(start), text.substr(n));
}

// The same, calling visit(line).
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  ForEachLineAndBreak(text, [&](std::string_view line, std::string_view) { visit(line); });
}

// The same lines as a list.
std::vector<std::string_view> SplitLines(std::string_view text);

// How a document file ends its lines. A file whose breaks all agree keeps them when it
// is written again; mixed breaks, a text without breaks and new documents take CR LF.
enum class LineBreakStyle { CrLf, Lf, Cr };

// The style of every break in text (cut as ForEachLineAndBreak cuts), or CR LF when they
// differ or there are none.
LineBreakStyle DetectLineBreakStyle(std::string_view text);

// Joins lines with CR LF after every line, the last one included.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace tally
