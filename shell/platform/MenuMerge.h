#pragma once
// Menu bars built from group-indexed menus, and the merging of the active child
// window's bar into the frame window's.
#include <QKeySequence>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tally::platform {

struct MergedEntry {
  enum class From { Frame, Child };
  From from;
  std::size_t index;  // position in its own bar
};

// Group indexes in ascending order; a group that the child's bar has is shown with the
// child's items only, a group only the frame has with the frame's. Within a group the
// items keep their order.
std::vector<MergedEntry> MergeMenuBars(const std::vector<int>& frameGroups,
                                       const std::vector<int>& childGroups);

// A main menu: the menus of a bar, each with its group index.
class TMainMenu {
 public:
  QMenu* AddMenu(QWidget* form, const char* name, const QString& caption, int groupIndex);
  const std::vector<QMenu*>& Menus() const { return menus_; }
  std::vector<int> Groups() const;

 private:
  std::vector<QMenu*> menus_;
};

// Items of a menu; the name is the item's object name.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, int groupIndex = 0,
                 const QKeySequence& shortcut = {});
QAction* AddSeparator(QMenu* menu, const char* name);
// A submenu as an item; the name is both the submenu's and its item's object name.
QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& caption, int groupIndex = 0);
int GroupIndex(const QAction* item);

// Shows the merged bar (the frame's alone when child is null). Leaves the bar untouched
// when it already shows exactly these menus.
void ShowMergedMenu(QMenuBar* bar, const TMainMenu& frame, const TMainMenu* child);

}  // namespace tally::platform
