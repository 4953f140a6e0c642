#pragma once
// The check that every enumeration feature of a document window makes before it values
// anything.
#include <functional>
#include <optional>

#include "tally/rule_table.h"

namespace tally::shell {

class TEditForm;

// True when "rules.txt" in the current directory is a file (a folder of that name is not).
bool RulesFileExists();

// The rule table of "rules.txt", read afresh at every call (by its fixed name, never
// waiting on it) and compiled only when its bytes changed. When the file is missing, runs
// window's CreateDefaultRules and gives nothing: the feature that asked ends there.
std::optional<RuleTable> CheckedRuleTable(TEditForm& window);

// The same for the value of the selection, which is asked at every caret move: a failure
// (rules that cannot be read, or missing ones that cannot be made) is shown once, and
// afterwards passed over in silence for as long as the same failure holds in the same
// folder. failed runs whenever no table comes because of a failure, shown or not.
std::optional<RuleTable> SelectionRuleTable(TEditForm& window, const std::function<void()>& failed);

}  // namespace tally::shell
