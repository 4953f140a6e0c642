#include "RulesCheck.h"

#include "tally/file_io.h"

namespace tally::shell {

bool RulesFileExists() { return IsRegularFile(kRulesFileName); }

std::optional<RuleTable> PrimaryRuleTable() {
  // One cache for every window: they all read the same file.
  static RuleCache cache;
  if (!RulesFileExists()) return std::nullopt;
  return cache.Load(kRulesFileName);
}

}  // namespace tally::shell
