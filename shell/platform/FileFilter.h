#pragma once
// Translation of the windows' file dialog settings into Qt's terms.
#include <QString>
#include <QStringList>

namespace tally::platform {

// "Text files (*.txt)|*.txt|All files|*.*" -> {"Text files (*.txt)", "All files (*)"}.
// Patterns separated by "," or ";" become Qt's space-separated list, and "*.*" becomes
// "*", which is what it means to the user: every file, with or without an extension.
QStringList QtNameFilters(const QString& filter);

// "*.txt", ".txt" and "txt" all give "txt"; "*" or "*.*" give "".
QString DefaultSuffix(const QString& defaultExt);

// A name typed without an extension that does not exist, while name.suffix does, means
// the latter; otherwise the name stays as it is.
QString WithDefaultSuffixIfMissing(const QString& path, const QString& suffix);

// A name that the save dialog refuses: the engine's rule for a document's file, which its
// save follows too.
bool IsReadOnlyTarget(const QString& path);
// An existing folder in which files can be made.
bool IsWritableFolder(const QString& folder);

}  // namespace tally::platform
