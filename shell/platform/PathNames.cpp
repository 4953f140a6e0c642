#include "platform/PathNames.h"

#include <sys/stat.h>

#include <QFile>

namespace tally::platform {

QString FileNamePart(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool SameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  return ::stat(LocalPath(a).c_str(), &sa) == 0 && ::stat(LocalPath(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString DecodedPath(const std::string& local) {
  return QFile::decodeName(QByteArray::fromStdString(local));
}

}  // namespace tally::platform
