#pragma once
// The File menu as the frame and every document window begin and end it, built in one
// place so the two cannot drift apart: New, Open..., Reopen first, Exit last.
#include <QKeySequence>
#include <QString>
#include <functional>

#include "platform/MenuMerge.h"

class QAction;
class QMenu;
class QWidget;

namespace tally::shell {

class RecentFiles;

struct FileMenu {
  QMenu* File1;
  QAction* New1;
  QAction* Open1;
  QMenu* Reopen1;
};

// The form's File menu (group 0) with New, Open... and Reopen, whose entries are files'
// paths, filled each time File opens; choosing one calls reopen with its path.
FileMenu AddFileMenu(platform::TMainMenu& bar, QWidget* form, const RecentFiles& files,
                     std::function<void(const QString&)> reopen);
// Exit, last: a separator of the given name, then the item.
QAction* AddExitItem(QMenu* file, const char* separatorName, int groupIndex, QAction** separator);

}  // namespace tally::shell
