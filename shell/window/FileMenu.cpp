/*
 * Builds the parts of a File menu that the frame and the document windows share. AddFileMenu adds
 * the File menu in group 0 with New, Open... and a Reopen submenu that ConnectReopenMenu fills
 * from files. AddExitItem closes the menu with a named separator and Exit.
 */
#include "window/FileMenu.h"

#include <QMenu>
#include <utility>

#include "window/RecentFiles.h"

namespace tally::shell {

FileMenu AddFileMenu(platform::TMainMenu& bar, QWidget* form, const RecentFiles& files,
                     std::function<void(const QString&)> reopen) {
  using platform::AddItem;
  FileMenu menu;
  menu.File1 = bar.AddMenu(form, "File1", QStringLiteral("&File"), 0);
  menu.New1 =
      AddItem(menu.File1, "New1", QStringLiteral("&New"), 0, QKeySequence(Qt::CTRL | Qt::Key_N));
  menu.Open1 = AddItem(menu.File1, "Open1", QStringLiteral("&Open..."), 0,
                       QKeySequence(Qt::CTRL | Qt::Key_O));
  menu.Reopen1 = platform::AddSubmenu(menu.File1, "Reopen1", QStringLiteral("&Reopen"));
  // The callback is moved into the connection and is called with the chosen path.
  ConnectReopenMenu(menu.File1, menu.Reopen1, files, std::move(reopen));
  return menu;
}

QAction* AddExitItem(QMenu* file, const char* separatorName, int groupIndex, QAction** separator) {
  *separator = platform::AddSeparator(file, separatorName);
  return platform::AddItem(file, "Exit1", QStringLiteral("E&xit"), groupIndex,
                           QKeySequence(Qt::CTRL | Qt::Key_Q));
}

}  // namespace tally::shell
