#pragma once
// File, Reopen: the files last opened or saved, most recent first, kept in the settings
// file's [Recent] section.
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace tally::shell {

class RecentFiles {
 public:
  static constexpr int kLimit = 10;

  // Full paths, the most recent first.
  const QStringList& Paths() const { return paths_; }
  // The file (made a full path) goes first, leaving its older place; the oldest beyond
  // the limit drops off. A name with a line break cannot be kept in the settings file and
  // is left out.
  void Add(const QString& path);
  void Remove(const QString& path);

  // Reads the list from the settings file; a missing file or section gives none.
  void Read(const QString& settingsPath);
  // Fails with "Unable to write to %s".
  void Write(const QString& settingsPath) const;

 private:
  QStringList paths_;
};

// Fills reopen with the list each time fileMenu opens, and disables it while the list is
// empty; choosing an entry calls reopen with its path.
void ConnectReopenMenu(QMenu* fileMenu, QMenu* reopen, const RecentFiles& files,
                       std::function<void(const QString&)> reopenFile);

}  // namespace tally::shell
