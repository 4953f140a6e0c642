#pragma once
// The frame's views of values: the Values panel, the status bar and the choices behind
// them (the tables shown, the line-values margin and its table), kept in the settings file in the
// sections [Tables] and [View].
#include <QMainWindow>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "document/Document.h"
#include "values/TableSet.h"
#include "values/ValuesFeed.h"
#include "values/ValuesPanel.h"
#include "values/ValuesStatus.h"
#include "tally/table_folders.h"

namespace tally::shell {

class FrameValues : public QObject {
  Q_OBJECT

 public:
  // settingsPath: where the settings file is; exeName: the program's path, whose folder
  // decides the installed tables folder.
  FrameValues(QMainWindow* frame, std::function<QString()> settingsPath,
              std::function<QString()> exeName);

  // Takes the kept choices: the tables shown, the margin, the panel.
  void ReadSettings();

  ValuesPanel* Panel() const { return panel_; }
  ValuesStatus* Status() const { return status_; }
  ValuesFeed& Feed() { return *feed_; }
  TableSet& Tables() { return tables_; }

  bool LineValuesShown() const { return lineValues_; }
  // Keeps the choice; the windows show or hide their margins themselves.
  void SetLineValuesShown(bool on);
  // The name of the table the margins value lines under; kept.
  const QString& MarginTable() const { return marginTable_; }
  // Keeps the choice; every margin shows its lines under that table.
  void SetMarginTable(const QString& name);
  void SetPanelShown(bool on);
  bool PanelShown() const;

  // Every table of the tables folders, the shown ones checked, and the user's choice kept.
  void AskTables();

  // The window shown in the panel and the status bar; nullptr for none.
  void Watch(Document* document, QPlainTextEdit* editor) { feed_->Watch(document, editor); }

 signals:
  void MarginTableChanged();

 private:
  TableFolders Folders() const;
  void WriteSetting(const QString& section, const QString& key, const QString& value);

  std::function<QString()> settingsPath_;
  std::function<QString()> exeName_;
  TableSet tables_;
  ValuesPanel* panel_;
  ValuesStatus* status_;
  ValuesFeed* feed_;
  bool lineValues_ = false;
  QString marginTable_;
};

}  // namespace tally::shell
