#include "values/RulesCheck.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "tally/error.h"
#include "tally/fixed_names.h"

namespace tally::shell {

namespace {

// The failure that the selection value showed last, while it holds.
struct ShownFailure {
  std::string folder;
  std::string message;
};
std::optional<ShownFailure> shownFailure;

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  // A folder removed under the program has no name any more; it is still one folder.
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

bool RulesFileMissing() { return FixedNameMissing(kRulesFileName); }

std::optional<RuleTable> PrimaryTable(TableSet& tables, TableSet::Use use,
                                      const PrimaryTableCalls& calls) {
  tables.Check();
  if (use == TableSet::Use::Command) {
    std::optional<RuleTable> table = tables.Primary(use);
    if (!table) calls.missing();
    return table;
  }
  auto primary = [&] { return tables.Primary(use); };
  const std::string folder = CurrentFolder();
  if (shownFailure && shownFailure->folder == folder) {
    // Tried again without a word: only a different outcome is news.
    try {
      if (RulesFileMissing()) {
        WriteDefaultRules(kRulesFileName);
        shownFailure.reset();
        calls.madeLate();
        return std::nullopt;
      }
      std::optional<RuleTable> table = primary();
      shownFailure.reset();
      return table;
    } catch (const Error& e) {
      if (e.what() == shownFailure->message) {
        calls.failed();
        return std::nullopt;
      }
    }
  }
  try {
    std::optional<RuleTable> table = primary();
    if (!table) calls.missing();
    shownFailure.reset();
    return table;
  } catch (const Error& e) {
    shownFailure = ShownFailure{folder, e.what()};
    calls.failed();
    throw;
  }
}

}  // namespace tally::shell
