#include "rules_option.h"

#include <algorithm>
#include <ostream>
#include <string_view>
#include <utility>

#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"
#include "tally/shown_text.h"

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
  return parsed.Has(kTablesOption) ||
         parsed.Values(kRulesOption).size() + parsed.Values(kTableOption).size() > 1;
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
    list += ShownText(*folder);
  }
  return list;
}

// Edits (insertions, deletions, substitutions of a byte) that turn one name into the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The names a mistyped one probably meant: a few edits away, or holding it or held in it
// ("gadol" for "hebrew-gadol", "hebrew-gadol.txt" for it), the nearest first.
std::vector<std::string> NearNames(const std::string& name, const std::vector<TableFile>& files) {
  constexpr std::size_t kMostEdits = 3, kMostShown = 5;
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const TableFile& file : files) {
    const std::size_t edits = EditDistance(name, file.name);
    const bool holds = file.name.find(name) != std::string::npos ||
                       name.find(file.name) != std::string::npos;
    if (edits <= kMostEdits || holds) near.emplace_back(edits, file.name);
  }
  std::sort(near.begin(), near.end());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < near.size() && i < kMostShown; ++i) names.push_back(near[i].second);
  return names;
}

std::string UnknownTableMessage(const std::string& name, const TableFolders& folders,
                                const std::vector<TableFile>& files) {
  const std::string list = FolderList(folders);
  std::string message = "No table named " + ShownText(name) + " in " +
                        (list.empty() ? std::string("the tables folders") : list);
  const std::vector<std::string> near = NearNames(name, files);
  for (std::size_t i = 0; i < near.size(); ++i)
    message += (i == 0 ? "; near names: " : ", ") + ShownText(near[i]);
  return message;
}

}  // namespace

std::vector<TableFile> NamedTableFiles(const ParsedArgs& parsed, const TableFolders& folders) {
  const std::vector<std::string> names = parsed.Values(kTableOption);
  if (names.empty()) return {};
  for (const std::string& name : names) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      throw UsageError(kTableOption + " takes a table's name, not a path: " + ShownText(name) +
                       " (--rules reads a file)");
  }
  const std::vector<TableFile> files = ListTables(folders);
  std::vector<TableFile> named;
  for (const std::string& name : names) {
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const TableFile& file) { return file.name == name; });
    if (it == files.end()) throw Error(UnknownTableMessage(name, folders, files));
    named.push_back(*it);
  }
  return named;
}

std::optional<RuleTable> LoadOneTableOption(const ParsedArgs& parsed, std::ostream& err,
                                            const TableFolders& folders) {
  const std::vector<TableFile> named = NamedTableFiles(parsed, folders);
  if (named.empty()) return LoadRulesOption(parsed.Value(kRulesOption), err);
  LoadedTable loaded = LoadTable(named.front());
  if (!loaded.Ok()) throw Error(loaded.error);
  return std::move(*loaded.table);
}

std::vector<LoadedTable> LoadTablesOption(const ParsedArgs& parsed, const TableFolders& folders) {
  // Names are checked before any file is read: a pipe given to --rules is not spent on a
  // command line that fails.
  const std::vector<TableFile> named = NamedTableFiles(parsed, folders);
  std::vector<LoadedTable> tables;
  for (const std::string& path : parsed.Values(kRulesOption)) tables.push_back(LoadNamedFile(path));
  for (const TableFile& file : named) tables.push_back(LoadTable(file));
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

std::string OneTableName(const ParsedArgs& parsed) {
  const std::vector<std::string> rules = parsed.Values(kRulesOption);
  if (!rules.empty()) return TableName(rules[0]);
  const std::vector<std::string> names = parsed.Values(kTableOption);
  if (!names.empty()) return names[0];
  return TableName(kRulesFileName);
}

std::optional<std::vector<NamedTable>> CommandTables(const ParsedArgs& parsed,
                                                     std::ostream& err) {
  std::vector<NamedTable> tables;
  if (NamesSeveralTables(parsed)) {
    tables = TablesFromOptions(parsed);
  } else if (parsed.Value(kRulesOption) || parsed.Value(kTableOption)) {
    std::optional<RuleTable> table = LoadOneTableOption(parsed, err);
    tables.push_back({OneTableName(parsed), std::move(*table)});
  } else {
    std::optional<RuleTable> table = LoadRulesOption(std::nullopt, err);
    if (!table) return std::nullopt;
    tables.push_back({TableName(kRulesFileName), std::move(*table)});
  }
  return tables;
}

std::string FailedTableMessage(const std::string& name, const std::string& message) {
  return ShownText(name) + ": " + message;
}

}  // namespace tally::cli
