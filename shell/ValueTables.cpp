#include "ValueTables.h"

#include "RulesCheck.h"
#include "SelectionValue.h"
#include "tally/error.h"

namespace tally::shell {

void ValueTables::SetChosen(std::vector<TableFile> chosen) {
  chosen_ = std::move(chosen);
  std::map<std::string, RuleCache> kept;
  for (const TableFile& file : chosen_) {
    const std::string& key = file.path;
    auto it = caches_.find(key);
    if (it != caches_.end()) kept.insert(caches_.extract(it));
  }
  caches_ = std::move(kept);
}

std::vector<std::string> ValueTables::Keys() const {
  std::vector<std::string> keys{kPrimaryTableName};
  for (const TableFile& file : chosen_) keys.push_back(file.path);
  return keys;
}

std::vector<ShownTable> ValueTables::Load() {
  std::vector<ShownTable> shown;
  ShownTable primary{QString::fromLatin1(kRulesFileName), std::nullopt, {}};
  try {
    if (std::optional<RuleTable> table = PrimaryRuleTable())
      primary.table = NamedTable{kPrimaryTableName, std::move(*table)};
  } catch (const Error& e) {
    primary.error = QString::fromStdString(e.what());
  }
  shown.push_back(std::move(primary));
  for (const TableFile& file : chosen_) {
    LoadedTable loaded = LoadTable(file, caches_[file.path]);
    ShownTable row{QString::fromStdString(file.name), std::nullopt,
                   QString::fromStdString(loaded.error)};
    if (loaded.table) row.table = NamedTable{file.path, std::move(*loaded.table)};
    shown.push_back(std::move(row));
  }
  return shown;
}

}  // namespace tally::shell
