#include "write_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include "path_links.h"
#include "tally/file_io.h"
#include "tally/fixed_name_entry.h"

namespace tally {

namespace detail {

namespace {

// 0 when the process may write the entry, otherwise why not (errno). An entry without
// any write permission bit is read-only for everyone, root included.
int WriteProblem(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return EACCES;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// 0 when files can be made in the folder, otherwise why not.
int FolderProblem(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return WriteProblem(folder, st);
}

int FileFolderProblem(const std::string& file) { return FolderProblem(FolderOf(file)); }

bool IsDigits(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The descriptor N when path is N in this process's own descriptor folder, reached any
// way (/dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N, /proc/PID/fd/N). Following
// such a link to the file it shows would open that file afresh and lose what the
// descriptor stands for: a pipe's end, an appending position.
std::optional<int> OwnDescriptor(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!IsDigits(name)) return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(FolderOf(path).c_str(), nullptr),
                                                    &std::free);
  if (!real) return std::nullopt;
  const std::string folder = real.get();
  const std::string own = "/proc/" + std::to_string(::getpid());
  const bool ownFolder =
      folder == own + "/fd" ||
      (folder.rfind(own + "/task/", 0) == 0 && folder.size() > 3 &&
       folder.compare(folder.size() - 3, 3, "/fd") == 0);
  if (!ownFolder) return std::nullopt;
  return std::stoi(name);
}

WriteTarget Unwritable(int error) {
  WriteTarget t;
  t.error = error;
  return t;
}

WriteTarget DescriptorTarget(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return Unwritable(EBADF);
  WriteTarget t;
  t.kind = WriteTarget::Kind::Descriptor;
  t.descriptor = fd;
  return t;
}

// Whether the user may put a file of their own in place of another user's file: a folder
// with the sticky bit lets only the file's or the folder's owner (or a privileged user)
// rename over it.
bool MayReplaceOthersFile(const std::string& path) {
  struct stat folder;
  if (::stat(FolderOf(path).c_str(), &folder) != 0) return false;
  return (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == RunningUser() || ::geteuid() == 0;
}

WriteTarget FileTarget(const std::string& path, const struct stat& st, bool fixedName) {
  WriteTarget t;
  t.path = path;
  if (S_ISREG(st.st_mode)) {
    t.othersFile = fixedName && st.st_uid != RunningUser();
    // A file without any write permission bit is read-only for everyone, its owner's
    // mark; otherwise another user's file under a fixed name is not written but
    // replaced, which the folder decides.
    int problem = 0;
    if (!t.othersFile)
      problem = WriteProblem(path, st);
    else if ((st.st_mode & 0222) == 0 || !MayReplaceOthersFile(path))
      problem = EACCES;
    if (problem == 0) problem = FileFolderProblem(path);
    if (problem != 0) return Unwritable(problem);
    t.kind = WriteTarget::Kind::Replace;
    t.exists = true;
    t.st = st;
    return t;
  }
  // A folder is no file, and a socket cannot be opened.
  if (S_ISDIR(st.st_mode)) return Unwritable(EISDIR);
  if (S_ISSOCK(st.st_mode)) return Unwritable(ENXIO);
  if (const int problem = WriteProblem(path, st)) return Unwritable(problem);
  t.kind = WriteTarget::Kind::InPlace;
  return t;
}

}  // namespace

WriteTarget ResolveWriteTarget(const std::string& path, FileWriter::Naming naming) {
  if (path.empty()) return Unwritable(ENOENT);
  using Naming = FileWriter::Naming;
  const bool ownEntries = naming != Naming::AsGiven;
  const bool fixedName = naming == Naming::Fixed || naming == Naming::FixedNew;
  std::string current = path;
  // Linux gives up on a chain of links at the same length.
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    if (auto fd = OwnDescriptor(current)) return DescriptorTarget(*fd);
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) {
      // Only a missing last part makes a new file; a missing or unreadable folder does not.
      if (errno != ENOENT) return Unwritable(errno);
      if (const int problem = FileFolderProblem(current)) return Unwritable(problem);
      WriteTarget t;
      t.kind = WriteTarget::Kind::Replace;
      t.path = current;
      return t;
    }
    if (ownEntries && !MayUseFixedNameEntry(st)) return Unwritable(0);
    if (!S_ISLNK(st.st_mode)) return FileTarget(current, st, fixedName);
    std::optional<std::string> target = LinkTarget(current);
    if (!target) return Unwritable(0);
    current = std::move(*target);
  }
  return Unwritable(ELOOP);
}

}  // namespace detail

bool IsWritableFolder(const std::string& folder) { return detail::FolderProblem(folder) == 0; }

int WrittenDescriptor(const std::string& path) {
  const detail::WriteTarget target = detail::ResolveWriteTarget(path);
  return target.kind == detail::WriteTarget::Kind::Descriptor ? target.descriptor : -1;
}

bool IsReadOnlyTarget(const std::string& path, FileWriter::Naming naming) {
  return detail::ResolveWriteTarget(path, naming).kind == detail::WriteTarget::Kind::Unwritable;
}

}  // namespace tally
