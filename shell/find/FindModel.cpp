/*
 * Finds matches and moves between them apart from any widget. FindTextMatches scans left to right
 * with indexOf. ParseFindQuery turns the bar's text into a text or value query. StepToMatch and
 * MatchAtSelection binary-search matches sorted by (start, length). EditorPositionWalk turns
 * growing byte offsets into editor positions in a single forward pass.
 */
#include "find/FindModel.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

#include "tally/integer_text.h"

namespace tally::shell {

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text's edges count as word boundaries; only the character before start and the one at start
// + length are checked.
bool IsWholeWord(QStringView text, qsizetype start, qsizetype length) {
  if (start > 0 && IsWordChar(text[start - 1])) return false;
  const qsizetype end = start + length;
  return end >= text.size() || !IsWordChar(text[end]);
}

// The same (start, length) order the matches are sorted in, so it can serve as the binary
// searches' comparison.
bool Before(const FoundRange& a, int start, int length) {
  return std::tie(a.start, a.length) < std::tie(start, length);
}

}  // namespace

std::vector<FoundRange> FindTextMatches(QStringView text, QStringView needle, FindOptions options,
                                        const std::atomic<bool>* cancel) {
  std::vector<FoundRange> found;
  // An empty needle would be found at the same position again each turn, so it yields nothing.
  if (needle.isEmpty()) return found;
  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  qsizetype from = 0;
  unsigned step = 0;
  while (true) {
    const qsizetype at = text.indexOf(needle, from, cs);
    if (at < 0) break;
    // The cancel flag is read only every 4096th hit (when the counter's low 12 bits are zero),
    // keeping the atomic load off most iterations.
    if ((++step & 0xFFF) == 0 && cancel && cancel->load(std::memory_order_relaxed)) break;
    if (options.wholeWords && !IsWholeWord(text, at, needle.size())) {
      // A rejected hit moves on by one only. With "ab" in "abab ab", 0 fails ('a' follows), 2
      // fails ('b' precedes), and 5 is kept.
      from = at + 1;
      continue;
    }
    found.push_back({static_cast<int>(at), static_cast<int>(needle.size()), 0});
    // A kept match resumes after its end, so matches never overlap.
    from = at + needle.size();
  }
  return found;
}

FindQuery ParseFindQuery(const QString& barText) {
  FindQuery query;
  query.text = barText;
  if (!barText.startsWith(QLatin1Char('='))) return query;
  query.byValue = true;
  // "=" followed only by spaces also takes the selection's value.
  const QString list = barText.mid(1).trimmed();
  if (list.isEmpty()) {
    query.fromSelection = true;
    return query;
  }
  for (const QString& item : list.split(QLatin1Char(','))) {
    const QString number = item.trimmed();
    if (number.isEmpty()) continue;  // "=26," while the next target is being typed
    // A non-number item makes ParseInteger fail; a repeated target such as "=26,26" is kept once,
    // in its first place.
    const int32_t target = ParseInteger(number.toStdString());
    if (std::find(query.targets.begin(), query.targets.end(), target) == query.targets.end())
      query.targets.push_back(target);
  }
  return query;
}

std::optional<FindStep> StepToMatch(const std::vector<FoundRange>& matches, int selStart,
                                    int selEnd, bool forward) {
  if (matches.empty()) return std::nullopt;
  const int length = selEnd - selStart;
  if (forward) {
    // The first match after (selStart, length) in document order.
    auto it =
        std::upper_bound(matches.begin(), matches.end(), std::pair{selStart, length},
                         [](const std::pair<int, int>& sel, const FoundRange& m) {
                           return std::tie(sel.first, sel.second) < std::tie(m.start, m.length);
                         });
    // Example: matches (5,3) and (10,3) with selection [10,13): nothing follows (10,3), so the
    // step wraps to index 0.
    if (it == matches.end()) return FindStep{0, true};
    return FindStep{static_cast<int>(it - matches.begin()), false};
  }
  auto it = std::lower_bound(matches.begin(), matches.end(), std::pair{selStart, length},
                             [](const FoundRange& m, const std::pair<int, int>& sel) {
                               return Before(m, sel.first, sel.second);
                             });
  // lower_bound finds the first match not before the selection, and the previous one is the match
  // just ahead of it. With selection [5,8) that is the first match, so the step wraps to the last
  // one.
  if (it == matches.begin()) return FindStep{static_cast<int>(matches.size()) - 1, true};
  return FindStep{static_cast<int>(it - matches.begin()) - 1, false};
}

int MatchAtSelection(const std::vector<FoundRange>& matches, int selStart, int selEnd) {
  const int length = selEnd - selStart;
  auto it = std::lower_bound(matches.begin(), matches.end(), std::pair{selStart, length},
                             [](const FoundRange& m, const std::pair<int, int>& sel) {
                               return Before(m, sel.first, sel.second);
                             });
  // Only a match with exactly the selection's start and length counts.
  if (it == matches.end() || it->start != selStart || it->length != length) return -1;
  return static_cast<int>(it - matches.begin());
}

// Example in UTF-8: bytes C3 A9 0D 0A 78 ("é", CR LF, "x"). At(4) counts é (2 bytes, 1 unit) and
// CR LF (2 bytes, 1 position), returning 2. An offset inside a character counts that whole
// character, and an offset below the walk's current byte returns the current position.
int EditorPositionWalk::At(std::size_t offset) {
  while (byte_ < offset && byte_ < bytes_.size()) {
    const auto c = static_cast<unsigned char>(bytes_[byte_]);
    std::size_t width = 1;
    int units = 1;
    if (c == '\r' && byte_ + 1 < bytes_.size() && bytes_[byte_ + 1] == '\n') {
      width = 2;  // one paragraph break in the editor
    } else if (encoding_ == TextEncoding::Utf8 && c >= 0xC0) {
      width = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      units = c >= 0xF0 ? 2 : 1;  // a surrogate pair
    }
    byte_ += width;
    position_ += units;
  }
  return position_;
}

}  // namespace tally::shell
