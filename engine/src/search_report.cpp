#include <unordered_set>

#include "tally/collation.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/search.h"
#include "tally/text_value.h"
#include "tally/word_views.h"

namespace tally {

std::vector<std::string> SearchReport(const std::vector<std::string_view>& lines,
                                      int32_t columnStart, bool html,
                                      std::string_view fileName, const RuleTable& table,
                                      int32_t target, const Collation& collation) {
  std::vector<std::string> report;
  if (html) {
    report.push_back(ReportHeader(fileName));
    report.emplace_back("<P>");
  }

  std::vector<std::string_view> parts;
  parts.reserve(lines.size());
  for (std::string_view line : lines) parts.push_back(CountedPart(line, columnStart));

  // Empty words add nothing to a run, and the walk from an empty word finds what the
  // walk from the next word finds, so only the other words take part.
  const std::vector<std::string_view> words = DocumentWordViews(parts);
  std::vector<int32_t> values;
  values.reserve(words.size());
  for (std::string_view word : words) values.push_back(TextValue(word, table));

  const std::string suffix = " = " + DecimalText(target);
  // Byte-equal entries are equal for the locale too, so the collator sees each text once.
  // Words never hold "&", "<" or ">" (they separate words), so a listed form is its entry
  // in a frame that every entry shares, and comparing entries compares listed forms.
  // Nor can an entry, which ends in digits, match the header or the "<P>" line.
  std::unordered_set<std::string> seenTexts;
  std::unordered_set<std::string> seenKeys;
  for (const WordRun& run : FindTargetRuns(values, target, ChooseRunFinder(values))) {
    std::string entry;
    for (std::size_t i = run.first; i <= run.last; ++i) {
      entry += words[i];
      entry += ' ';
    }
    entry += suffix;
    if (!seenTexts.insert(entry).second) continue;
    if (!seenKeys.insert(collation.SortKey(entry)).second) continue;
    if (html) {
      std::string listed = "<P>";
      AppendHtmlEscaped(listed, entry);
      listed += "</P>";
      report.push_back(std::move(listed));
    } else {
      report.push_back(std::move(entry));
    }
  }

  if (html) report.emplace_back(kSearchClosingLine);
  return report;
}

}  // namespace tally
