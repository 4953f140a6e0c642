/*
 * Keeps the recently opened or saved files in memory, most recent first and at most kLimit of
 * them, stores them in a settings file under one key per position, and rebuilds the Reopen submenu
 * from them. Add and Remove change only the in-memory list, which Read replaces and Write stores.
 * ConnectReopenMenu reads the list each time the File menu is about to show, so the RecentFiles it
 * is given must outlive that menu.
 */
#include "window/RecentFiles.h"

#include <QFileInfo>
#include <QMenu>

#include "platform/Application.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace tally::shell {

namespace {

using platform::settings::kRecentSection;

QString KeyOf(int index) { return platform::settings::RecentFileKey(index); }

// "&1 /path" ... "1&0 /path"; an ampersand in the path is no access key.
QString EntryCaption(int index, const QString& path) {
  QString number = QString::number(index + 1);
  // The ampersand goes before the last digit: index 0 gives "1" and then "&1", and index 9 gives
  // "10" and then "1&0", so each entry keeps a single-digit access key.
  number.insert(number.size() - 1, QLatin1Char('&'));
  QString shown = path;
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return number + QLatin1Char(' ') + shown;
}

}  // namespace

void RecentFiles::Add(const QString& path) {
  // Each path is stored as one settings value, so a path with a line break is refused outright and
  // the list is left as it was.
  if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
    return;
  const QString full = QFileInfo(path).absoluteFilePath();
  // Removing before prepending keeps the list free of duplicates: with [b, a], Add(a) gives [a,
  // b].
  paths_.removeAll(full);
  paths_.prepend(full);
  while (paths_.size() > kLimit) paths_.removeLast();
}

void RecentFiles::Remove(const QString& path) { paths_.removeAll(path); }

void RecentFiles::Read(const QString& settingsPath) {
  paths_.clear();
  for (int i = 0; i < kLimit; ++i) {
    const QString path = platform::ReadProfileString(settingsPath, kRecentSection, KeyOf(i), {});
    // Empty and repeated values are skipped, and every key up to kLimit is still read, so a gap
    // left in the file does not end the list.
    if (!path.isEmpty() && !paths_.contains(path)) paths_.append(path);
  }
}

void RecentFiles::Write(const QString& settingsPath) const {
  // Only what changed is written, so a program that never kept a file adds no section.
  for (int i = 0; i < kLimit; ++i) {
    // value(i) gives an empty string past the list's end, so a key that once held a path is
    // cleared when the list has grown shorter.
    const QString path = paths_.value(i);
    if (platform::ReadProfileString(settingsPath, kRecentSection, KeyOf(i), {}) != path)
      platform::WriteProfileString(settingsPath, kRecentSection, KeyOf(i), path);
  }
}

void ConnectReopenMenu(QMenu* fileMenu, QMenu* reopen, const RecentFiles& files,
                       std::function<void(const QString&)> reopenFile) {
  // files is captured by reference and read afresh at each showing, and the entries from the
  // previous showing are cleared first.
  QObject::connect(fileMenu, &QMenu::aboutToShow, reopen, [reopen, &files, reopenFile] {
    reopen->clear();
    const QStringList& paths = files.Paths();
    for (int i = 0; i < paths.size(); ++i) {
      QAction* entry = reopen->addAction(EntryCaption(i, paths[i]));
      // Each entry's handler gets its own copy of the path, so it still holds the right path after
      // the list changes.
      const QString path = paths[i];
      QObject::connect(entry, &QAction::triggered, reopen, [path, reopenFile] {
        platform::Application().Guard([&] { reopenFile(path); });
      });
    }
    reopen->menuAction()->setEnabled(!paths.isEmpty());
  });
}

}  // namespace tally::shell
