#include "tally/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "tally/error.h"

namespace tally {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool HasWriteBit(const struct stat& st) { return (st.st_mode & 0222) != 0; }

// Follows a chain of symbolic links to the path that really gets replaced.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buf[PATH_MAX];
    ssize_t n = ::readlink(current.c_str(), buf, sizeof buf - 1);
    if (n < 0) return current;
    std::string target(buf, static_cast<std::size_t>(n));
    if (!target.empty() && target[0] != '/') {
      auto slash = current.rfind('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = target;
  }
  return current;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail(kCannotOpenFile, path);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) Fail(kCannotOpenFile, path);
  std::string out;
  if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(kCannotOpenFile, path);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  if (path.empty()) Fail(kCannotCreateFile, path);
  const std::string target = ResolveLinks(path);
  const std::string folder = FolderOf(target);

  mode_t mode = 0666;
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode) || !HasWriteBit(st) || ::access(target.c_str(), W_OK) != 0)
      Fail(kCannotCreateFile, path);
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  struct stat dirSt;
  if (::stat(folder.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode) || !HasWriteBit(dirSt))
    Fail(kCannotCreateFile, path);

  std::string temp = folder + "/.tallymaker-XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (fd.get() < 0) Fail(kCannotCreateFile, path);
  bool ok = WriteAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 &&
            ::fsync(fd.get()) == 0;
  if (exists) {
    // Keep the owner where we may; failure to do so is no reason to refuse the save.
    (void)!::fchown(fd.get(), st.st_uid, st.st_gid);
  }
  ok = (::close(fd.release()) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    Fail(kCannotCreateFile, path);
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tally
