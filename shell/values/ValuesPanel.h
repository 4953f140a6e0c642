#pragma once
// The Values panel: one row per table, its name, the value of the active window's
// selection (or of the word at the caret) and the value of the whole document. The first
// row stays on top; the others are grouped by script, under a heading row for each script
// when they are of several.
#include <QDockWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTableWidget;

namespace tally::shell {

struct ValueRow {
  QString name;
  QString selection;
  QString document;
  QString error;  // why the table cannot be read
  QString description;  // the table's first line; with the error, the row's tip
  // How many letters of the selection (or of the document) the table leaves without value.
  QString unvalued;
};

// "name<TAB>selection<TAB>document" lines, each ended by a line break.
QString RowsText(const std::vector<ValueRow>& rows);

class ValuesPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit ValuesPanel(QWidget* parent);

  void SetRows(std::vector<ValueRow> rows);
  const std::vector<ValueRow>& Rows() const { return rows_; }
  // The selected rows (every row when none is selected) to the clipboard.
  void CopyRows();

  QTableWidget* Table() const { return table_; }

  // The list behind a row's count of letters without value, made when its tooltip is
  // asked for.
  void SetUnvaluedTip(std::function<QString(int row)> tip) { unvaluedTip_ = std::move(tip); }
  QString UnvaluedTip(int row) const { return unvaluedTip_ ? unvaluedTip_(row) : QString(); }

  // The index in Rows() of the table's row shown at tableRow, or -1 for a heading.
  int RowAt(int tableRow) const;
  // The tip of the cell shown at (tableRow, column): a value's properties, or the row's
  // description and error where the cell holds no number.
  QString CellTip(int tableRow, int column) const;

 private:
  QTableWidget* table_;
  std::vector<ValueRow> rows_;
  std::vector<int> shown_;  // per table row: the index in rows_, or -1 - the heading's index
  QStringList headings_;
  std::function<QString(int)> unvaluedTip_;
};

}  // namespace tally::shell
