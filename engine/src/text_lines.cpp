#include "tally/text_lines.h"

#include <cstring>

namespace tally {

std::vector<std::string_view> SplitLines(std::string_view text) {
  // Room for every line at once: a large text's list grown step by step leaves the steps
  // behind it in memory. Texts broken by CR alone, which are rare, still grow.
  std::vector<std::string_view> lines;
  std::size_t breaks = 0;
  for (const char *at = text.data(), *end = at + text.size(); at != end; ++at, ++breaks) {
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (!at) break;
  }
  lines.reserve(breaks + 1);
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

LineBreakStyle DetectLineBreakStyle(std::string_view text) {
  std::string_view first;
  bool mixed = false;
  ForEachLineAndBreak(text, [&](std::string_view, std::string_view lineBreak) {
    if (lineBreak.empty()) return;
    if (first.empty())
      first = lineBreak;
    else if (lineBreak != first)
      mixed = true;
  });
  if (mixed || first == "\r\n" || first.empty()) return LineBreakStyle::CrLf;
  return first == "\n" ? LineBreakStyle::Lf : LineBreakStyle::Cr;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace tally
