#pragma once
// The document window's side of finding: its find bar, and the way back from a Search
// result window to the runs in its source window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tally/encoding.h"
#include "tally/rule_table.h"

class QMdiSubWindow;
class QVBoxLayout;

namespace tally::platform {
class TPlainEditor;
}

namespace tally::shell {

class Document;
class FindBar;
class SelectionValueModel;

// What finding needs of a document window, so that finding never depends on the window
// class itself.
class FindSource {
 public:
  virtual ~FindSource() = default;
  virtual QMdiSubWindow& SubWindow() = 0;
  virtual platform::TPlainEditor& TextEditor() = 0;
  // "rules.txt" with the missing-rules check of every enumeration feature.
  virtual std::optional<RuleTable> CheckedRules() = 0;
  // The document the window shows.
  virtual Document& Doc() const = 0;
  virtual SelectionValueModel& SelectionValue() const = 0;
};

// A find bar for window, added at the bottom of body (below the editor), asking window
// for the rule table (with the missing-rules check), Ignore Columns and the encoding.
FindBar* AttachFindBar(FindSource& window, QVBoxLayout* body);

// Double-click or Enter on a line of result selects, in source, the first run with that
// line's text (for target); nothing happens once source has closed.
void LinkSearchResult(FindSource& result, FindSource& source, int32_t target);

// The words of a Search report line ("w1 w2  = 64", or "<P>w1 w2  = 64</P>" as HTML);
// nothing for a line that lists no run of target.
std::vector<std::string> ResultLineWords(std::string_view line, int32_t target);

// Selects in window the first run of target whose words are words. False when there is
// none (the selection stays).
bool SelectRunWithWords(FindSource& window, int32_t target,
                        const std::vector<std::string>& words);

}  // namespace tally::shell
