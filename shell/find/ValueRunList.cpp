/*
 * Shows a ValueRunGroups as a two-level tree: a top row for each text and a child row for each of
 * its runs. A child's internal id is its group's row plus one and a text row's id is zero, so
 * parent() needs no stored nodes. Rows are revealed kBatch at a time through canFetchMore and
 * fetchMore, once for the top level and once for each group's runs. ValueRunList puts a colour
 * legend above a QTreeView over this model, disables the view while its rows are stale, and turns
 * a click or activation into RunChosen with the row's run.
 */
#include "find/ValueRunList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "find/HighlightColors.h"

namespace tally::shell {

namespace {

// A text's row carries no parent id; a run's row carries its text's row plus one.
constexpr quintptr kTextRow = 0;

// Rows of the list the window gives room to before it scrolls.
constexpr int kVisibleRows = 8;

}  // namespace

ValueRunModel::ValueRunModel(QObject* parent) : QAbstractItemModel(parent) {}

// A reset shows the first batch of groups and none of their runs. With 600 groups, 256 rows appear
// and shownRuns_ holds 256 zeros. Null groups leave the list empty.
void ValueRunModel::SetGroups(std::shared_ptr<const ValueRunGroups> groups) {
  beginResetModel();
  groups_ = std::move(groups);
  shownGroups_ = groups_ ? std::min<int>(kBatch, static_cast<int>(groups_->Count())) : 0;
  shownRuns_.assign(static_cast<std::size_t>(shownGroups_), 0);
  endResetModel();
}

void ValueRunModel::Clear() { SetGroups(nullptr); }

// Only rows already revealed get an index, because row is checked against rowCount.
QModelIndex ValueRunModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, kTextRow);
  return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex ValueRunModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kTextRow) return {};
  // The id minus one recovers the group's row. Column 0 is used because only column 0 of a text
  // row has children.
  return createIndex(static_cast<int>(child.internalId() - 1), 0, kTextRow);
}

// Returns the runs revealed so far, which may be fewer than the group holds.
int ValueRunModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return shownGroups_;
  if (parent.internalId() != kTextRow || parent.column() != 0) return 0;
  return shownRuns_[static_cast<std::size_t>(parent.row())];
}

int ValueRunModel::columnCount(const QModelIndex&) const { return ColumnCount; }

// Every text row's first column reports children before any are fetched, so the view draws an
// expander and then asks fetchMore. Each group has at least one run, the one that made it.
bool ValueRunModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return shownGroups_ > 0;
  return parent.internalId() == kTextRow && parent.column() == 0;
}

bool ValueRunModel::canFetchMore(const QModelIndex& parent) const {
  if (!groups_) return false;
  if (!parent.isValid()) return shownGroups_ < static_cast<int>(groups_->Count());
  if (parent.internalId() != kTextRow || parent.column() != 0) return false;
  const auto row = static_cast<std::size_t>(parent.row());
  return shownRuns_[row] < static_cast<int>(groups_->Runs(row).size());
}

// Top level: with 600 groups and 512 shown, more is 88 and rows 512 to 599 are inserted, and
// shownRuns_ grows with zeros for the new groups. Under a text row the same step applies to its
// runs, using that group's run count.
void ValueRunModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  if (!parent.isValid()) {
    const int more = std::min<int>(kBatch, static_cast<int>(groups_->Count()) - shownGroups_);
    beginInsertRows({}, shownGroups_, shownGroups_ + more - 1);
    shownGroups_ += more;
    shownRuns_.resize(static_cast<std::size_t>(shownGroups_), 0);
    endInsertRows();
    return;
  }
  int& shown = shownRuns_[static_cast<std::size_t>(parent.row())];
  const int total = static_cast<int>(groups_->Runs(static_cast<std::size_t>(parent.row())).size());
  const int more = std::min(kBatch, total - shown);
  beginInsertRows(parent, shown, shown + more - 1);
  shown += more;
  endInsertRows();
}

QVariant ValueRunModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !groups_) return {};
  const bool isRun = index.internalId() != kTextRow;
  const auto group =
      static_cast<std::size_t>(isRun ? index.internalId() - 1 : static_cast<quintptr>(index.row()));
  // A text row stands for its group's first run, so choosing a text selects its first occurrence.
  // Index 0 always exists.
  const int run = groups_->Runs(group)[isRun ? static_cast<std::size_t>(index.row()) : 0];
  switch (role) {
    case RunRole:
      return run;
    case Qt::DisplayRole:
      if (isRun)
        return index.column() == TextColumn ? LineColumnText(groups_->Start(run)) : QVariant();
      if (index.column() == TextColumn) return groups_->Text(group);
      // The value column shows the target itself, looked up through the group's target index. The
      // count column shows how many runs the group has.
      if (index.column() == ValueColumn)
        return QString::number(
            groups_->Targets()[static_cast<std::size_t>(groups_->Target(group))]);
      return QString::number(groups_->Runs(group).size());
    case Qt::DecorationRole:
      // HighlightColor takes the same target index the legend's swatches use, so the text's icon
      // matches its legend entry and its highlights.
      if (!isRun && index.column() == TextColumn) return HighlightColor(groups_->Target(group));
      return {};
    case Qt::TextAlignmentRole:
      if (!isRun && index.column() != TextColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant ValueRunModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case TextColumn:
      return QStringLiteral("Text");
    case ValueColumn:
      return QStringLiteral("Value");
    case CountColumn:
      return QStringLiteral("Found");
    default:
      return {};
  }
}

ValueRunList::ValueRunList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ValueRunList"));
  legend_ = new QWidget(this);
  legendLayout_ = new QHBoxLayout(legend_);
  legendLayout_->setContentsMargins(0, 0, 0, 0);
  model_ = new ValueRunModel(this);
  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("ValueRuns"));
  view_->setModel(model_);
  // Equal rows let the view place any row without measuring the others.
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* header = view_->header();
  header->setStretchLastSection(false);
  // Measured from the font, not the contents: sizing to contents reads every row.
  header->setSectionResizeMode(ValueRunModel::TextColumn, QHeaderView::Stretch);
  // Both number columns get a fixed width taken from the font, so their size never depends on the
  // rows.
  const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000000"));
  for (int column : {ValueRunModel::ValueColumn, ValueRunModel::CountColumn}) {
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(column, numberWidth);
  }
  // The cap is the header plus kVisibleRows + 1 rows, each the font's height plus 4.
  view_->setMaximumHeight(header->sizeHint().height() +
                          (kVisibleRows + 1) * (fontMetrics().height() + 4));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(legend_);
  layout->addWidget(view_);
  // A click and an activation, such as Enter, both go through Choose.
  connect(view_, &QTreeView::clicked, this, &ValueRunList::Choose);
  connect(view_, &QTreeView::activated, this, &ValueRunList::Choose);
}

void ValueRunList::ShowTargets(const std::vector<int32_t>& targets) {
  // Disabling comes first, so that old rows can't be chosen even when the legend is kept.
  view_->setEnabled(false);
  if (targets == targets_ && legendLayout_->count() > 0) return;
  targets_ = targets;
  // Removes every item, the trailing stretch included; deleting a null widget does nothing.
  while (QLayoutItem* item = legendLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    auto* swatch = new QLabel(QStringLiteral("= %1").arg(targets[i]), legend_);
    swatch->setObjectName(QStringLiteral("ValueLegend"));
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    // Swatch i gets the same colour as target i's highlights and as its groups' icons.
    palette.setColor(QPalette::Window, HighlightColor(static_cast<int>(i)));
    palette.setColor(QPalette::WindowText, Qt::black);
    swatch->setPalette(palette);
    swatch->setMargin(2);
    legendLayout_->addWidget(swatch);
  }
  // The stretch keeps the swatches packed to the left.
  legendLayout_->addStretch(1);
}

// The legend follows the groups' targets before the model is reset, and the view is enabled only
// after the new rows are in. Null groups empty the rows but leave the legend and enable the view.
void ValueRunList::SetGroups(std::shared_ptr<const ValueRunGroups> groups) {
  if (groups) ShowTargets(groups->Targets());
  model_->SetGroups(std::move(groups));
  view_->setEnabled(true);
}

void ValueRunList::MarkStale() { view_->setEnabled(false); }

// Clearing targets_ makes the next ShowTargets rebuild the legend even for the same targets. The
// view's enabled state is left as it was.
void ValueRunList::Clear() {
  model_->Clear();
  targets_.clear();
  while (QLayoutItem* item = legendLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

void ValueRunList::Choose(const QModelIndex& index) {
  // Rows of a disabled list are stale, so choosing one does nothing.
  if (!index.isValid() || !view_->isEnabled()) return;
  emit RunChosen(index.data(ValueRunModel::RunRole).toInt());
}

}  // namespace tally::shell
