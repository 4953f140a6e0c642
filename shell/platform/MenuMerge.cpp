#include "platform/MenuMerge.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <set>

namespace tally::platform {

namespace {
constexpr const char* kGroupIndex = "GroupIndex";
}

std::vector<MergedEntry> MergeMenuBars(const std::vector<int>& frameGroups,
                                       const std::vector<int>& childGroups) {
  std::set<int> groups(frameGroups.begin(), frameGroups.end());
  groups.insert(childGroups.begin(), childGroups.end());
  const std::set<int> childHas(childGroups.begin(), childGroups.end());
  std::vector<MergedEntry> merged;
  for (int g : groups) {
    const bool child = childHas.count(g) != 0;
    const auto& source = child ? childGroups : frameGroups;
    for (std::size_t i = 0; i < source.size(); ++i)
      if (source[i] == g)
        merged.push_back({child ? MergedEntry::From::Child : MergedEntry::From::Frame, i});
  }
  return merged;
}

QMenu* TMainMenu::AddMenu(QWidget* form, const char* name, const QString& caption,
                          int groupIndex) {
  auto* menu = new QMenu(caption, form);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setProperty(kGroupIndex, groupIndex);
  menus_.push_back(menu);
  return menu;
}

std::vector<int> TMainMenu::Groups() const {
  std::vector<int> groups;
  for (QMenu* m : menus_) groups.push_back(GroupIndex(m->menuAction()));
  return groups;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, int groupIndex,
                 const QKeySequence& shortcut) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setProperty(kGroupIndex, groupIndex);
  if (!shortcut.isEmpty()) item->setShortcut(shortcut);
  return item;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
  QAction* item = menu->addSeparator();
  item->setObjectName(QString::fromLatin1(name));
  item->setProperty(kGroupIndex, 0);
  return item;
}

QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& caption, int groupIndex) {
  QMenu* submenu = menu->addMenu(caption);
  submenu->setObjectName(QString::fromLatin1(name));
  submenu->menuAction()->setObjectName(QString::fromLatin1(name));
  submenu->menuAction()->setProperty(kGroupIndex, groupIndex);
  return submenu;
}

int GroupIndex(const QAction* item) { return item->property(kGroupIndex).toInt(); }

void ShowMergedMenu(QMenuBar* bar, const TMainMenu& frame, const TMainMenu* child) {
  const std::vector<MergedEntry> merged =
      MergeMenuBars(frame.Groups(), child ? child->Groups() : std::vector<int>{});
  QList<QAction*> wanted;
  for (const MergedEntry& e : merged) {
    const TMainMenu& source = e.from == MergedEntry::From::Child ? *child : frame;
    wanted.append(source.Menus()[e.index]->menuAction());
  }
  if (bar->actions() == wanted) return;
  for (QAction* a : bar->actions()) bar->removeAction(a);
  bar->addActions(wanted);
}

}  // namespace tally::platform
