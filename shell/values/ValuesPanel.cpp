#include "values/ValuesPanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QTableWidget>
#include <QToolTip>
#include <algorithm>
#include <set>

#include "values/ValueCells.h"
#include "tally/table_scripts.h"

namespace tally::shell {

namespace {

// Ctrl+C copies rows here; the document window's Copy item, whose shortcut is the same
// key, must not take it while the panel has the focus.
class RowsTable : public QTableWidget {
 public:
  RowsTable(ValuesPanel* panel) : QTableWidget(panel), panel_(panel) {}

  // Changed cells lay the view out once, at the next turn of the event loop. Each change
  // alone would have the columns sized to their contents measure every cell's text again.
  void LayOutLater() { scheduleDelayedItemsLayout(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
      e->accept();
      return true;
    }
    return QTableWidget::event(e);
  }
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      const QModelIndex index = indexAt(help->pos());
      if (index.isValid()) {
        const QString tip = index.column() == 3 ? panel_->UnvaluedTip(panel_->RowAt(index.row()))
                                                : panel_->CellTip(index.row(), index.column());
        QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
      }
    }
    return QTableWidget::viewportEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Copy)) {
      panel_->CopyRows();
      e->accept();
      return;
    }
    QTableWidget::keyPressEvent(e);
  }

 private:
  ValuesPanel* panel_;
};

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

QString RowTip(const ValueRow& row) {
  QStringList tip;
  for (const QString& line : {row.description, row.error})
    if (!line.isEmpty()) tip << line;
  return tip.join(QLatin1Char('\n'));
}

// The table rows for rows: the first on top, the others by script (tally::GroupByScript,
// as the Tables dialog shows them), each script after a heading when there are several.
std::vector<int> ShownOrder(const std::vector<ValueRow>& rows, QStringList& headings) {
  std::vector<int> order;
  headings.clear();
  if (rows.empty()) return order;
  order.push_back(0);
  std::vector<std::string> names;
  for (std::size_t r = 1; r < rows.size(); ++r) names.push_back(rows[r].name.toStdString());
  const std::vector<ScriptGroup> groups = GroupByScript(names);
  for (const ScriptGroup& group : groups) {
    if (groups.size() > 1) {
      order.push_back(-1 - static_cast<int>(headings.size()));
      headings << QString::fromStdString(group.script);
    }
    for (std::size_t member : group.members) order.push_back(static_cast<int>(member) + 1);
  }
  return order;
}

}  // namespace

QString RowsText(const std::vector<ValueRow>& rows) {
  QString text;
  for (const ValueRow& row : rows)
    text += row.name + QLatin1Char('\t') + row.selection + QLatin1Char('\t') + row.document +
            QLatin1Char('\n');
  return text;
}

ValuesPanel::ValuesPanel(QWidget* parent) : QDockWidget(QStringLiteral("Values"), parent) {
  setObjectName(QStringLiteral("ValuesPanel"));
  table_ = new RowsTable(this);
  table_->setObjectName(QStringLiteral("ValuesTable"));
  table_->setColumnCount(4);
  table_->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Selection"),
                                     QStringLiteral("Document"), QStringLiteral("Without value")});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  // The values keep their whole width, sized to them as they change; the name takes what
  // is left and is the one cut short when the panel is narrow.
  table_->setTextElideMode(Qt::ElideRight);
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(false);
  setWidget(table_);
}

void ValuesPanel::SetRows(std::vector<ValueRow> rows) {
  QStringList headings;
  std::vector<int> order = ShownOrder(rows, headings);
  const bool rearranged = order != shown_ || headings != headings_;
  const auto count = static_cast<int>(order.size());
  bool changed = false;
  auto change = [&] {
    if (!changed) static_cast<RowsTable*>(table_)->LayOutLater();
    changed = true;
  };
  if (rearranged) {
    // Rows now stand elsewhere: every cell is made again.
    change();
    table_->clearSpans();
    table_->setRowCount(0);
  }
  if (table_->rowCount() != count) {
    change();
    table_->setRowCount(count);
  }
  // Only the cells whose text or tip changed are touched: typing changes a few values, and
  // a caret move often none.
  auto put = [&](int r, int c, const QString& text, Qt::Alignment alignment, const QString& tip) {
    QTableWidgetItem* item = table_->item(r, c);
    if (!item || item->text() != text || item->toolTip() != tip) change();
    if (!item) {
      item = Cell(text, alignment);
      item->setToolTip(tip);
      table_->setItem(r, c, item);
      return;
    }
    if (item->text() != text) item->setText(text);
    if (item->toolTip() != tip) item->setToolTip(tip);
  };
  for (int r = 0; r < count; ++r) {
    const int at = order[static_cast<std::size_t>(r)];
    if (at < 0) {
      if (!rearranged) continue;
      QTableWidgetItem* heading = Cell(headings[-1 - at], Qt::AlignLeft);
      heading->setFlags(Qt::ItemIsEnabled);
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      table_->setItem(r, 0, heading);
      table_->setSpan(r, 0, 1, table_->columnCount());
      continue;
    }
    const ValueRow& row = rows[static_cast<std::size_t>(at)];
    put(r, 0, row.name, Qt::AlignLeft, RowTip(row));
    put(r, 1, row.selection, Qt::AlignRight, QString());
    put(r, 2, row.document, Qt::AlignRight, QString());
    put(r, 3, row.unvalued, Qt::AlignLeft, QString());
  }
  rows_ = std::move(rows);
  shown_ = std::move(order);
  headings_ = std::move(headings);
}

int ValuesPanel::RowAt(int tableRow) const {
  if (tableRow < 0 || static_cast<std::size_t>(tableRow) >= shown_.size()) return -1;
  return std::max(-1, shown_[static_cast<std::size_t>(tableRow)]);
}

QString ValuesPanel::CellTip(int tableRow, int column) const {
  const int at = RowAt(tableRow);
  if (at < 0) return QString();
  const ValueRow& row = rows_[static_cast<std::size_t>(at)];
  // Properties are worked out only here, when asked for: a caret move costs none.
  const QString properties = column == 1   ? PropertiesTip(row.selection)
                             : column == 2 ? PropertiesTip(row.document)
                                           : QString();
  return properties.isNull() ? RowTip(row) : properties;
}

void ValuesPanel::CopyRows() {
  std::set<int> selected;
  for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
    selected.insert(index.row());
  std::vector<ValueRow> copied;
  for (std::size_t r = 0; r < shown_.size(); ++r)
    if (shown_[r] >= 0 && (selected.empty() || selected.count(static_cast<int>(r))))
      copied.push_back(rows_[static_cast<std::size_t>(shown_[r])]);
  QGuiApplication::clipboard()->setText(RowsText(copied));
}

}  // namespace tally::shell
