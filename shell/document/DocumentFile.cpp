#include "document/DocumentFile.h"

#include <unistd.h>

#include <climits>

#include "platform/PathNames.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"

namespace tally::shell {

namespace {

std::string AbsolutePath(std::string path) {
  if (path.empty() || path.front() == '/') return path;
  char folder[PATH_MAX];
  // A folder removed under the program has no name: the name stays as it was given.
  if (!::getcwd(folder, sizeof folder)) return path;
  std::string absolute = folder;
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}

}  // namespace

DocumentFile::DocumentFile(const QString& name, Naming naming)
    : name_(name), path_(AbsolutePath(platform::LocalPath(name))), naming_(naming) {}

void DocumentFile::Write(std::string_view bytes) const {
  try {
    if (naming_ == Naming::Fixed)
      WriteFixedNameFile(path_, bytes);
    else
      // Another user may have put a link or FIFO of theirs in its place since.
      WriteFileBytes(path_, bytes, FileWriter::Naming::Document);
  } catch (const Error&) {
    Fail(kCannotCreateFile, platform::LocalPath(name_));
  }
}

}  // namespace tally::shell
