#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "tally/rule_table.h"

namespace tally::cli {

// With --rules FILE: that file's table (never writes one). Without: "rules.txt" in the
// current directory, by its fixed name (fixed_names.h); when it is missing, says so on err,
// writes the default rules and returns nothing, as the windows do.
std::optional<RuleTable> LoadRulesOption(const std::optional<std::string>& rulesPath,
                                         std::ostream& err);

}  // namespace tally::cli
