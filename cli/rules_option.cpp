#include "rules_option.h"

#include <ostream>

#include "tally/file_io.h"
#include "tally/fixed_names.h"

namespace tally::cli {

std::optional<RuleTable> LoadRulesOption(const std::optional<std::string>& rulesPath,
                                         std::ostream& err) {
  if (rulesPath) return LoadRuleTable(*rulesPath);
  if (!IsRegularFile(kRulesFileName)) {
    err << kRulesMissingMessage << '\n';
    WriteDefaultRules(kRulesFileName);
    return std::nullopt;
  }
  // A fixed name in a folder others may share: no planted link or FIFO is followed.
  return BuildRuleTableFromBytes(ReadFixedNameFile(kRulesFileName));
}

}  // namespace tally::cli
