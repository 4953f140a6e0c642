#include "platform/FileFilter.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/PathNames.h"
#include "tally/file_io.h"

namespace tally::platform {

namespace {

QString QtPatterns(const QString& patterns) {
  QStringList out;
  static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
  for (QString p : patterns.split(separators, Qt::SkipEmptyParts)) {
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    out << p;
  }
  return out.join(QLatin1Char(' '));
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QString& patterns = parts[i + 1];
    const QString qt = QtPatterns(patterns);
    const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
    if (description.endsWith(shown)) description.chop(shown.size());
    else description += QLatin1Char(' ');
    out << description + QLatin1Char('(') + qt + QLatin1Char(')');
  }
  return out;
}

QString DefaultSuffix(const QString& defaultExt) {
  QString s = defaultExt.trimmed();
  if (s.startsWith(QLatin1Char('*'))) s.remove(0, 1);
  if (s.startsWith(QLatin1Char('.'))) s.remove(0, 1);
  if (s.contains(QLatin1Char('*'))) return QString();
  return s;
}

QString WithDefaultSuffixIfMissing(const QString& path, const QString& suffix) {
  if (suffix.isEmpty()) return path;
  const QFileInfo info(path);
  if (info.exists() || info.fileName().contains(QLatin1Char('.'))) return path;
  const QString withSuffix = path + QLatin1Char('.') + suffix;
  return QFileInfo::exists(withSuffix) ? withSuffix : path;
}

bool IsReadOnlyTarget(const QString& path) {
  return tally::IsReadOnlyTarget(LocalPath(path), FileWriter::Naming::Document);
}

bool IsWritableFolder(const QString& folder) {
  return tally::IsWritableFolder(LocalPath(folder));
}

}  // namespace tally::platform
