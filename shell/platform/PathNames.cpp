#include "platform/PathNames.h"

#include <QFile>

namespace tally::platform {

QString FileNamePart(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString DecodedPath(const std::string& local) {
  return QFile::decodeName(QByteArray::fromStdString(local));
}

}  // namespace tally::platform
