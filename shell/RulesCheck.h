#pragma once
// The check that every enumeration feature of a document window makes before it values
// anything.
#include <optional>

#include "tally/rule_table.h"

namespace tally::shell {

// True when "rules.txt" in the current directory is a file (a folder of that name is not).
bool RulesFileExists();

// The rule table of "rules.txt", read afresh at every call and compiled only when its bytes
// changed; nothing when the file is missing, and the feature that asked ends there.
std::optional<RuleTable> PrimaryRuleTable();

}  // namespace tally::shell
