#pragma once
// The check that every enumeration feature of a document window makes before it values
// anything.
#include <functional>
#include <optional>

#include "tally/rule_table.h"

namespace tally::shell {

// True when nothing stands under "rules.txt" in the current directory (FixedNameMissing),
// so the default rules may be made; a folder or FIFO of that name is no missing file but
// one that cannot be opened.
bool RulesFileMissing();

class TableSet;

// The rule table of "rules.txt" for a command, from the frame's tables: read again (by its
// fixed name, never waiting on it) only when the file changed; nothing when the file is
// missing, and the feature that asked ends there. Fails with "Cannot open file rules.txt".
std::optional<RuleTable> PrimaryRuleTable();

// What the value of the selection does when no table comes.
struct SelectionRulesCalls {
  // No rules file: tell it, make it and show it, as the commands do. May fail.
  std::function<void()> missing;
  // Missing rules that could not be made before were made now, silently: tell it and show them.
  std::function<void()> madeLate;
  // No table because of a failure, told now or before.
  std::function<void()> failed;
};

// "rules.txt" for the value of the selection, which is asked at every caret move: every
// table is checked (TableSet::Check), and "rules.txt" taken as a view takes it. A failure
// (rules that cannot be read or are too large, or missing ones that cannot be made) is
// thrown once, and afterwards passed over in silence for as long as the same failure
// holds in the same folder.
std::optional<RuleTable> SelectionRuleTable(TableSet& tables, const SelectionRulesCalls& calls);

}  // namespace tally::shell
