#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tally::platform {

std::optional<QString> Dialogs::ChooseFile(const FileDialogRequest& request) {
  std::optional<QString> chosen = ExecuteFileDialog(request);
  if (!chosen) return std::nullopt;
  return EnterFolderOf(*chosen);
}

QString EnterFolderOf(const QString& path) {
  const QFileInfo info(path);
  const QString full = info.absoluteFilePath();
  QDir::setCurrent(info.absolutePath());
  return full;
}

}  // namespace tally::platform
