#pragma once
// The Values panel: one row per table, its name, the value of the active window's
// selection (or of the word at the caret) and the value of the whole document.
#include <QDockWidget>
#include <QString>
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

 private:
  QTableWidget* table_;
  std::vector<ValueRow> rows_;
  std::function<QString(int)> unvaluedTip_;
};

}  // namespace tally::shell
