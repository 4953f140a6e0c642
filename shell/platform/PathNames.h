#pragma once
#include <QString>
#include <string>

namespace tally::platform {

// What follows the last "/" of a path; a path without one is its own file-name part.
QString FileNamePart(const QString& path);

// The bytes the operating system knows the path by, and back.
std::string LocalPath(const QString& path);
QString DecodedPath(const std::string& local);

// True when both paths name one existing file (the same device and inode), however they
// are spelled: through links, "..", or another hard link.
bool SameFile(const QString& a, const QString& b);

}  // namespace tally::platform
