#pragma once
// The check that every enumeration feature of a document window makes before it values
// anything.
#include <functional>
#include <optional>

#include "values/TableSet.h"
#include "tally/rule_table.h"

namespace tally::shell {

// True when nothing stands under "rules.txt" in the current directory (FixedNameMissing),
// so the default rules may be made; a folder or FIFO of that name is no missing file but
// one that cannot be opened.
bool RulesFileMissing();

// What a feature does when the table of "rules.txt" does not come.
struct PrimaryTableCalls {
  // No rules file: tell it, make it and show it. May fail.
  std::function<void()> missing;
  // For the value of the selection: missing rules that could not be made before were
  // made now, silently: tell it and show them.
  std::function<void()> madeLate;
  // For the value of the selection: no table because of a failure, told now or before.
  std::function<void()> failed;
};

// The table of "rules.txt" with the missing-rules check, the one way every feature has
// it. Every table is checked first (TableSet::Check), so a file is read again (by its
// fixed name, never waiting on it) only when it changed. Nothing when the file is missing,
// after calls.missing, and the feature that asked ends there.
// For a command (Use::Command) a failure is thrown: "Cannot open file rules.txt". For the
// value of the selection (Use::View), asked at every caret move, a failure (rules that
// cannot be read or are too large, or missing ones that cannot be made) is thrown once,
// and afterwards passed over in silence for as long as the same failure holds in the same
// folder.
std::optional<RuleTable> PrimaryTable(TableSet& tables, TableSet::Use use,
                                      const PrimaryTableCalls& calls);

}  // namespace tally::shell
