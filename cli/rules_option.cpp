#include "rules_option.h"

#include <ostream>

#include "tally/file_io.h"

namespace tally::cli {

std::optional<RuleTable> LoadRulesOption(const std::optional<std::string>& rulesPath,
                                         std::ostream& err) {
  if (rulesPath) return LoadRuleTable(*rulesPath);
  if (!IsRegularFile(kRulesFileName)) {
    err << kRulesMissingMessage << '\n';
    WriteDefaultRules(kRulesFileName);
    return std::nullopt;
  }
  return LoadRuleTable(kRulesFileName);
}

}  // namespace tally::cli
