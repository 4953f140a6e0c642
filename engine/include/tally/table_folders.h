#pragma once
// Further rule tables beside "rules.txt": rules files kept in two tables folders, the
// user's and the installed one.
#include <optional>
#include <string>
#include <vector>

#include "tally/rule_table.h"

namespace tally {

// An empty folder name stands for no folder.
struct TableFolders {
  std::string user;       // $XDG_DATA_HOME/tallymaker/tables
  std::string installed;  // <executable's folder>/../share/tallymaker/tables
};

// The user's folder from the values of XDG_DATA_HOME and HOME (null when unset). A relative
// XDG_DATA_HOME is ignored, as the XDG base directory rules say, so that the current
// folder never decides where tables come from; without a usable HOME there is none.
std::string UserTablesFolder(const char* xdgDataHome, const char* home);

// The installed folder for an executable in exeFolder: the same relative place serves an
// installed copy (/usr/bin -> /usr/share/...) and the build tree, which copies the tables
// there at build time.
std::string InstalledTablesFolder(const std::string& exeFolder);

// The folder of the running executable (from /proc/self/exe), or "" when unknown.
std::string ExecutableFolder();

// The folders of this process: its environment and its executable's folder (or the one
// given).
TableFolders DefaultTableFolders();
TableFolders DefaultTableFolders(const std::string& exeFolder);

// A table's name: the file name without its directory and extension ("a/greek.txt" ->
// "greek"). The command line's --rules and the folders' listing both name tables so.
std::string TableName(const std::string& path);

struct TableFile {
  std::string name;
  std::string path;

  friend bool operator==(const TableFile&, const TableFile&) = default;
};

// Every table of the folders, sorted by name (byte order). A table is an entry whose name
// ends in ".txt" and does not start with "." (hidden files are editor backups and the
// like), and is not a folder. Anything else that bears such a name (a broken link, a
// FIFO, an unreadable file) is still listed, so that loading it reports why it fails
// instead of the table silently vanishing. A user table hides an installed table of the
// same name: that is how a user changes a shipped table. A missing folder gives no
// tables; a folder that exists but cannot be read fails with "Cannot open file %s".
std::vector<TableFile> ListTables(const TableFolders& folders);

// A table loaded from its file, or why it could not be.
struct LoadedTable {
  TableFile file;
  std::optional<RuleTable> table;  // empty when loading failed
  std::string error;               // the message of the failure
  std::string description;         // TableDescription of the bytes read

  bool Ok() const { return table.has_value(); }
};

// Reads and builds the table. Only a regular file (or a link to one) is read, and it is
// opened without waiting, so that a FIFO or device in a folder cannot stop the program;
// anything else fails with "Cannot open file %s", as does a file that cannot be read.
// The failure is kept, not thrown; running out of memory still throws.
LoadedTable LoadTable(const TableFile& file);
// The same through a cache, which reads the file at every call but compiles a table again
// only when the file's bytes changed: for views that value the table at every keystroke.
LoadedTable LoadTable(const TableFile& file, RuleCache& cache);
// The same, reading at most limit bytes (past it: "Not enough memory to read %s").
LoadedTable LoadTable(const TableFile& file, RuleCache& cache, std::size_t limit);

}  // namespace tally
