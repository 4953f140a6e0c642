#pragma once
// The rule tables whose values the views show: "rules.txt" of the current folder first,
// then the tables the user chose from the tables folders. Each is read afresh at every
// use and compiled again only when its file changed.
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DocumentValues.h"
#include "tally/rule_table.h"
#include "tally/table_folders.h"

namespace tally::shell {

struct ShownTable {
  QString name;
  // The table under the name its cached values go by; nothing when it cannot be read (or,
  // for "rules.txt", is missing).
  std::optional<NamedTable> table;
  QString error;  // why it cannot be read; empty for a missing "rules.txt"
};

class ValueTables {
 public:
  void SetChosen(std::vector<TableFile> chosen);
  const std::vector<TableFile>& Chosen() const { return chosen_; }

  // "rules.txt" first, then the chosen tables in their order.
  std::vector<ShownTable> Load();
  // The cache names of every table shown.
  std::vector<std::string> Keys() const;

 private:
  std::vector<TableFile> chosen_;
  std::map<std::string, RuleCache> caches_;
};

}  // namespace tally::shell
