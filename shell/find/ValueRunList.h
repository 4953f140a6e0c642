#pragma once
// The results list under the find bar for a find by value: each distinct text once with
// its value and number of runs, opening onto its runs as "line:column", and a legend of
// which colour marks which value. Rows are handed to the view a batch at a time as it
// scrolls, so that no list, however long, holds up the interface thread.
#include <QAbstractItemModel>
#include <QWidget>
#include <memory>
#include <vector>

#include "find/ValueRunGroups.h"

class QHBoxLayout;
class QLabel;
class QTreeView;

namespace tally::shell {

class ValueRunModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column { TextColumn, ValueColumn, CountColumn, ColumnCount };
  // The run an index stands for (a text stands for its first run), as Qt::UserRole.
  static constexpr int RunRole = Qt::UserRole;
  // Rows handed to the view at a time.
  static constexpr int kBatch = 256;

  explicit ValueRunModel(QObject* parent = nullptr);

  void SetGroups(std::shared_ptr<const ValueRunGroups> groups);
  void Clear();
  const ValueRunGroups* Groups() const { return groups_.get(); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  std::shared_ptr<const ValueRunGroups> groups_;
  int shownGroups_ = 0;
  std::vector<int> shownRuns_;  // for each group shown, how many of its runs are
};

class ValueRunList : public QWidget {
  Q_OBJECT

 public:
  explicit ValueRunList(QWidget* parent = nullptr);

  // The values about to be found, in the legend, each in its highlights' colour; the
  // rows of the last search stay, disabled, until SetGroups.
  void ShowTargets(const std::vector<int32_t>& targets);
  void SetGroups(std::shared_ptr<const ValueRunGroups> groups);
  // The rows no longer stand where the text is (it changed); disabled until SetGroups.
  void MarkStale();
  void Clear();

  ValueRunModel* Model() const { return model_; }
  QTreeView* View() const { return view_; }

 signals:
  // A row was clicked or activated: the run to select.
  void RunChosen(int run);

 private:
  void Choose(const QModelIndex& index);

  QWidget* legend_;
  QHBoxLayout* legendLayout_;
  ValueRunModel* model_;
  QTreeView* view_;
  std::vector<int32_t> targets_;
};

}  // namespace tally::shell
