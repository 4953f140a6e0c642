#pragma once
// What the find bar finds and where it goes next, apart from any widget: matches are
// ranges of editor positions (QTextDocument positions, a line break counting one).
#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tally/encoding.h"

namespace tally::shell {

struct FindOptions {
  bool matchCase = false;
  bool wholeWords = false;
};

// One match: its editor range and, for a value search, which target it adds up to.
struct FoundRange {
  int start = 0;
  int length = 0;
  int target = 0;
  bool operator==(const FoundRange&) const = default;
};

// Every match of needle in text, left to right, none overlapping the one before. Whole
// words: no letter, digit or underscore touches the match on either side. A set cancel
// flag ends the search early with what was found so far.
std::vector<FoundRange> FindTextMatches(QStringView text, QStringView needle, FindOptions options,
                                        const std::atomic<bool>* cancel = nullptr);

// What the bar's text asks for. A text starting with "=" finds by value: "=64", or
// "=26,74,100" for several targets; "=" alone takes the value of the selection.
struct FindQuery {
  bool byValue = false;
  bool fromSelection = false;
  QString text;                  // the text to find
  std::vector<int32_t> targets;  // the values to find, in the order given
};

// Fails with the integer-text rule's message for a target that is not a number.
FindQuery ParseFindQuery(const QString& barText);

// The match that Find next (forward) or Find previous selects from the selection
// [selStart, selEnd): matches stand in document order (by start, then by length), and
// the next one is the first after the selection in that order, the previous one the
// last before it. Past either end the search wraps around.
struct FindStep {
  int index = 0;
  bool wrapped = false;
};
std::optional<FindStep> StepToMatch(const std::vector<FoundRange>& matches, int selStart,
                                    int selEnd, bool forward);

// The index of the match equal to the selection, or -1.
int MatchAtSelection(const std::vector<FoundRange>& matches, int selStart, int selEnd);

// Byte offsets into a document's bytes (the editor's text encoded, line breaks CR LF)
// turned into editor positions as a walk goes: the offsets asked for never go back, and
// each byte is passed once.
class EditorPositionWalk {
 public:
  EditorPositionWalk(std::string_view bytes, TextEncoding encoding)
      : bytes_(bytes), encoding_(encoding) {}
  int At(std::size_t offset);

 private:
  std::string_view bytes_;
  TextEncoding encoding_;
  std::size_t byte_ = 0;
  int position_ = 0;
};


}  // namespace tally::shell
