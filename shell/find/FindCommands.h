#pragma once
// The document window's side of finding: its find bar, and the way back from a Search
// result window to the runs in its source window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "find/FindSource.h"
#include "tally/encoding.h"
#include "tally/rule_table.h"

class QVBoxLayout;

namespace tally::shell {

class FindBar;

// A find bar for window, added at the bottom of body (below the editor).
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
