#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "tally/error.h"
#include "tally/file_io.h"
#include "write_target.h"

namespace tally {

using detail::FolderOf;

namespace {

// Large enough that writing costs one system call per megabyte, small beside any report
// worth streaming.
constexpr std::size_t kBufferBytes = 1 << 20;

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A new file in folder with a name no other file has. Created with 0666 like any new
// file, so the umask (and a folder's default access list) shape its mode as they would
// the file's own.
int CreateTemporary(const std::string& folder, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/.tallymaker-";
    for (int i = 0; i < 8; ++i) name += kLetters[rng() % (sizeof kLetters - 1)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opens a FIFO or device as it stands. O_NONBLOCK makes a FIFO without a reader fail at
// once instead of waiting; the writes themselves then block as usual.
int OpenInPlace(const std::string& path, FileWriter::FifoOpen fifo) {
  const bool wait = fifo == FileWriter::FifoOpen::WaitForReader;
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (wait ? 0 : O_NONBLOCK));
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 && !wait) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

// A folder whose file system cannot flush folders has nothing more to flush.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // a folder we may write but not read: nothing we can do
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
  ::close(fd);
  return ok;
}

}  // namespace

FileWriter::FileWriter(const std::string& path, FifoOpen fifo) : name_(path) {
  const detail::WriteTarget target = detail::ResolveWriteTarget(path);
  using Kind = detail::WriteTarget::Kind;
  switch (target.kind) {
    case Kind::Unwritable:
      Fail(kCannotCreateFile, name_);
    case Kind::Descriptor:
      fd_ = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
      break;
    case Kind::InPlace:
      fd_ = OpenInPlace(target.path, fifo);
      break;
    case Kind::Replace:
      fd_ = CreateTemporary(FolderOf(target.path), temp_);
      if (fd_ < 0) break;
      target_ = target.path;
      if (target.exists) {
        // Keep the owner where we may; failure to do so is no reason to refuse the save.
        (void)!::fchown(fd_, target.st.st_uid, target.st.st_gid);
        if (::fchmod(fd_, target.st.st_mode & 07777) != 0) Abandon();
      }
      break;
  }
  if (fd_ < 0) Abandon();
}

FileWriter::~FileWriter() { Drop(); }

void FileWriter::Drop() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void FileWriter::Abandon() {
  Drop();
  Fail(kCannotCreateFile, name_);
}

void FileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) Abandon();
  if (buffer_.size() + bytes.size() <= kBufferBytes) {
    if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);
    buffer_.append(bytes);
    return;
  }
  Flush();
  if (bytes.size() >= kBufferBytes) {
    if (!WriteAll(fd_, bytes)) Abandon();
  } else {
    buffer_.append(bytes);
  }
}

void FileWriter::Flush() {
  if (buffer_.empty()) return;
  if (!WriteAll(fd_, buffer_)) Abandon();
  buffer_.clear();
}

void FileWriter::Finish() {
  if (fd_ < 0) Abandon();
  Flush();
  if (temp_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Abandon();
    return;
  }
  if (::fsync(fd_) != 0) Abandon();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Abandon();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Abandon();
  temp_.clear();
  // Without this a crash soon after could bring the old file back.
  if (!SyncFolder(FolderOf(target_))) Fail(kCannotCreateFile, name_);
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  FileWriter writer(path);
  writer.Write(bytes);
  writer.Finish();
}

}  // namespace tally
