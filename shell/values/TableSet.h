#pragma once
// The one owner of the rule tables that every window and view uses: "rules.txt" of the
// current folder and the tables chosen from the tables folders. A file is read again
// only when what stat says of it changed (FileWatch) or the choice changed, so a caret
// move opens no file. The chosen tables are read on a thread of their own, and those
// larger than kShownTableLimit not at all; "rules.txt" is read at once, as the caption
// needs it.
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentValues.h"
#include "tally/rule_table.h"
#include "tally/table_file.h"
#include "tally/table_folders.h"

namespace tally::shell {

struct ShownTable {
  QString name;
  // The table under the name its cached values go by; nothing when it cannot be read (or,
  // for "rules.txt", is missing), or is still being read.
  std::optional<NamedTable> table;
  QString error;  // why it cannot be read; empty for a missing "rules.txt"
  QString description;  // the table's first line when that is no rule (TableDescription)
  bool pending = false;  // being read: its values are to come
};

class TableSet : public QObject {
  Q_OBJECT

 public:
  explicit TableSet(QObject* parent = nullptr);
  // Waits for a table being read, which is never long: past the limit none is read.
  ~TableSet() override;

  void SetChosen(std::vector<TableFile> chosen);
  const std::vector<TableFile>& Chosen() const { return chosenFiles_; }

  // Looks at every file (a stat each, never an open) and reads what changed: "rules.txt"
  // when next asked for, the chosen tables on the loading thread. Emits TablesChanged
  // when a table's state changed.
  void Check();
  // The number of checks so far, so that a view following a change that another view has
  // already checked for need not check again.
  std::uint64_t Checks() const { return checks_; }

  enum class Use {
    View,     // the caption, the margin, the panel: past kShownTableLimit it fails
    Command,  // Calculate, Search, the find bar: any size, as the user asked for it
  };
  // "rules.txt" as last checked, read now if it changed since: nothing when it is missing
  // (not a regular file). Fails as it cannot be had: "Cannot open file rules.txt", or for
  // a view kTableTooLarge. Never looks at the file itself: call Check first. Features
  // take it through PrimaryTable (RulesCheck.h), which makes the missing-rules check.
  std::optional<RuleTable> Primary(Use use);

  // "rules.txt" first, then the chosen tables in their order, as last checked.
  std::vector<ShownTable> Shown();
  // Check, then Shown.
  std::vector<ShownTable> Load();
  // The description of any table of the tables folders, for the tables dialog: a chosen
  // table's as last read, another's read (its first line only) when its file changed.
  QString Description(const TableFile& file);

  // The cache names of every table shown.
  std::vector<std::string> Keys() const;

  // Until no table is being read, its result taken; for tests and benchmarks, which
  // cannot wait for the event loop.
  void FinishLoading();
  // Until no table is being read, its result left to the event loop: for tests of what
  // comes of a read that a change of its file has overtaken.
  void WaitForReads();

  // Every read of a table file (rules.txt included) goes through here; the count is for
  // tests, which hold that a caret move reads nothing.
  static std::size_t Reads();

 signals:
  // A table came in or changed, or its file did: the views show the values again.
  void TablesChanged();

 private:
  struct PrimaryFile;
  struct ChosenFile;
  struct Result;

  // Each true when the file changed.
  bool CheckPrimary();
  bool CheckChosen(ChosenFile& chosen);
  void StartReading(ChosenFile& chosen);
  void Take(const std::shared_ptr<Result>& result);

  std::unique_ptr<PrimaryFile> primary_;
  std::vector<std::unique_ptr<ChosenFile>> chosen_;
  std::vector<TableFile> chosenFiles_;
  struct Described {
    FileIdentity identity;
    QString description;
  };
  std::map<std::string, Described> described_;  // by path
  std::uint64_t checks_ = 0;
  std::uint64_t tickets_ = 0;
  int reading_ = 0;  // reads started and not taken
  QThreadPool loader_;
};

}  // namespace tally::shell
