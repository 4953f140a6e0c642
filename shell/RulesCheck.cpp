#include "RulesCheck.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "MDIEdit.h"
#include "platform/Application.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"

namespace tally::shell {

namespace {

// One cache for every window: they all read the same file.
RuleTable LoadRules() {
  static RuleCache cache;
  return cache.Use(ReadFixedNameFile(kRulesFileName));
}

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

bool RulesFileExists() { return IsRegularFile(kRulesFileName); }

std::optional<RuleTable> CheckedRuleTable(TEditForm& window) {
  if (!RulesFileExists()) {
    window.CreateDefaultRules();
    return std::nullopt;
  }
  return LoadRules();
}

std::optional<RuleTable> SelectionRuleTable(TEditForm& window,
                                            const std::function<void()>& failed) {
  const std::string folder = CurrentFolder();
  if (shownFailure && shownFailure->folder == folder) {
    // Tried again without a word: only a different outcome is news.
    try {
      if (!RulesFileExists()) {
        WriteDefaultRules(kRulesFileName);
        shownFailure.reset();
        // Made at last: what a missing file brings, told after the fact.
        platform::Application().MessageBox(QString::fromLatin1(kRulesMissingMessage));
        window.Rules1Click(&window);
        return std::nullopt;
      }
      RuleTable table = LoadRules();
      shownFailure.reset();
      return table;
    } catch (const Error& e) {
      if (e.what() == shownFailure->message) {
        failed();
        return std::nullopt;
      }
    }
  }
  try {
    std::optional<RuleTable> table = CheckedRuleTable(window);
    shownFailure.reset();
    return table;
  } catch (const Error& e) {
    shownFailure = ShownFailure{folder, e.what()};
    failed();
    throw;
  }
}

}  // namespace tally::shell
