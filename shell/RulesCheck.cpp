#include "RulesCheck.h"

#include "MDIEdit.h"
#include "tally/file_io.h"

namespace tally::shell {

bool RulesFileExists() { return IsRegularFile(kRulesFileName); }

std::optional<RuleTable> CheckedRuleTable(TEditForm& window) {
  // One cache for every window: they all read the same file.
  static RuleCache cache;
  if (!RulesFileExists()) {
    window.CreateDefaultRules();
    return std::nullopt;
  }
  return cache.Load(kRulesFileName);
}

}  // namespace tally::shell
