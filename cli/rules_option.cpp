#include "rules_option.h"

#include <ostream>

#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"

namespace tally::cli {

std::optional<RuleTable> LoadRulesOption(const std::optional<std::string>& rulesPath,
                                         std::ostream& err) {
  if (rulesPath) return LoadRuleTable(*rulesPath);
  // Only when nothing stands there: a FIFO or folder of that name is a file that cannot
  // be opened, not a missing one.
  if (FixedNameMissing(kRulesFileName)) {
    err << kRulesMissingMessage << '\n';
    WriteDefaultRules(kRulesFileName);
    return std::nullopt;
  }
  // A fixed name in a folder others may share: no planted link or FIFO is followed.
  return BuildRuleTableFromBytes(ReadFixedNameFile(kRulesFileName));
}

bool NamesSeveralTables(const ParsedArgs& parsed) {
  return parsed.Has(kTablesOption) || parsed.Values(kRulesOption).size() > 1;
}

namespace {

// A file named on the command line is read as given, as one --rules always was: a
// command line may wait for a pipe's writer.
LoadedTable LoadNamedFile(const std::string& path) {
  LoadedTable loaded{{TableName(path), path}, std::nullopt, {}, {}};
  try {
    loaded.table = LoadRuleTable(path);
  } catch (const Error& e) {
    loaded.error = e.what();
  }
  return loaded;
}

std::string FolderList(const TableFolders& folders) {
  std::string list;
  for (const std::string* folder : {&folders.user, &folders.installed}) {
    if (folder->empty()) continue;
    if (!list.empty()) list += " or ";
    list += *folder;
  }
  return list;
}

}  // namespace

std::vector<LoadedTable> LoadTablesOption(const ParsedArgs& parsed, const TableFolders& folders) {
  std::vector<LoadedTable> tables;
  for (const std::string& path : parsed.Values(kRulesOption)) tables.push_back(LoadNamedFile(path));
  if (parsed.Has(kTablesOption)) {
    const std::vector<TableFile> files = ListTables(folders);
    if (files.empty()) {
      const std::string list = FolderList(folders);
      throw Error("No tables in " + (list.empty() ? std::string("the tables folders") : list));
    }
    for (const TableFile& file : files) tables.push_back(LoadTable(file));
  }
  return tables;
}

std::vector<NamedTable> TablesFromOptions(const ParsedArgs& parsed, const TableFolders& folders) {
  std::vector<NamedTable> named;
  for (LoadedTable& loaded : LoadTablesOption(parsed, folders)) {
    if (!loaded.Ok()) throw Error(FailedTableMessage(loaded.file.name, loaded.error));
    named.push_back({std::move(loaded.file.name), std::move(*loaded.table)});
  }
  return named;
}

std::optional<std::vector<NamedTable>> CommandTables(const ParsedArgs& parsed,
                                                     std::ostream& err) {
  const std::vector<std::string> rules = parsed.Values(kRulesOption);
  std::vector<NamedTable> tables;
  if (rules.size() == 1 && !parsed.Has(kTablesOption)) {
    tables.push_back({TableName(rules[0]), LoadRuleTable(rules[0])});
  } else if (!rules.empty() || parsed.Has(kTablesOption)) {
    tables = TablesFromOptions(parsed);
  } else {
    std::optional<RuleTable> table = LoadRulesOption(std::nullopt, err);
    if (!table) return std::nullopt;
    tables.push_back({TableName(kRulesFileName), std::move(*table)});
  }
  return tables;
}

std::string FailedTableMessage(const std::string& name, const std::string& message) {
  return name + ": " + message;
}

}  // namespace tally::cli
