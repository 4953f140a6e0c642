#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>

#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_name_entry.h"
#include "path_links.h"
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

std::atomic<FileWriterObserver*> observer{nullptr};

// The temporary files that exist now, for a signal handler to remove: plain arrays, since
// a handler may only read memory and call unlink. A slot's name is complete before it
// is marked used.
constexpr int kTemporarySlots = 32;
char temporaryNames[kTemporarySlots][PATH_MAX];
volatile std::sig_atomic_t temporaryUsed[kTemporarySlots];
std::mutex temporaryMutex;

int RegisterTemporary(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  std::lock_guard lock(temporaryMutex);
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryUsed[slot]) continue;
    std::memcpy(temporaryNames[slot], name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    temporaryUsed[slot] = 1;
    return slot;
  }
  return -1;  // more writers at once than slots: these go without the clean-up
}

void UnregisterTemporary(int slot) {
  if (slot < 0) return;
  std::lock_guard lock(temporaryMutex);
  temporaryUsed[slot] = 0;
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ};

// Holds back the signals that remove temporary files: one that came between a file's
// creation and its registration would leave the file behind.
class CleanedSignalsHeld {
 public:
  CleanedSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kCleanedSignals) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~CleanedSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  CleanedSignalsHeld(const CleanedSignalsHeld&) = delete;
  CleanedSignalsHeld& operator=(const CleanedSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

extern "C" void RemoveTemporariesAndEnd(int signal) {
  const int saved = errno;
  for (int slot = 0; slot < kTemporarySlots; ++slot)
    if (temporaryUsed[slot]) ::unlink(temporaryNames[slot]);
  errno = saved;
  // The handler was reset to the default: the signal ends the process as it would have.
  ::raise(signal);
}

// The write past the limit fails with EFBIG whether or not the signal is caught.
extern "C" void TakeFileSizeSignal(int) {}

// The mode a new file gets: what the umask leaves of 0666. The umask is read without
// changing it, since other threads may be creating files.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      unsigned mask = 0;
      if (status >> std::oct >> mask) return 0666 & ~static_cast<mode_t>(mask);
      break;
    }
    status.ignore(1 << 16, '\n');
  }
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// A temporary file's name in its folder: the prefix and eight of these letters.
constexpr std::string_view kTemporaryPrefix = ".tallymaker-";
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTemporaryLetterCount = 8;

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryLetterCount ||
      name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
    return false;
  name.remove_prefix(kTemporaryPrefix.size());
  return name.find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

// A new file in folder with a name no other file has, which only its owner may open until
// it takes its final owner and mode. It stays locked while it is open, so that no writer
// takes it for the leftover of one that was killed.
int CreateTemporary(const std::string& folder, std::string& name) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/" + std::string(kTemporaryPrefix);
    for (std::size_t i = 0; i < kTemporaryLetterCount; ++i)
      name += kTemporaryLetters[rng() % kTemporaryLetters.size()];
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) {
      if (fd >= 0) {
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        if (FileWriterObserver* o = observer.load()) o->TemporaryCreated(fd, name);
      }
      return fd;
    }
  }
  return -1;
}

// A writer killed in the middle (SIGKILL, a crash, the power) leaves its temporary file.
// Such a file is removed from a folder written into when it is surely a leftover: named
// as a temporary file is, a regular file of the running user's, untouched for an hour,
// and held by no writer (its lock is free). Anything else stays; so does everything when
// the folder cannot be read or locks cannot be taken.
void RemoveLeftoverTemporaries(const std::string& folder) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  DIR* listing = ::fdopendir(folderFd);
  if (!listing) {
    ::close(folderFd);
    return;
  }
  const auto hourAgo = std::chrono::system_clock::now() - std::chrono::hours(1);
  const std::time_t oldest = std::chrono::system_clock::to_time_t(hourAgo);
  auto same = [](const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  };
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    // Looked at before it is opened: nothing but such a file is ever opened here.
    struct stat named, held;
    if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != RunningUser() || named.st_mtime >= oldest)
      continue;
    const int fd = ::openat(folderFd, entry->d_name,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::fstat(fd, &held) == 0 && same(held, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same(held, named))
      ::unlinkat(folderFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

// Opens a FIFO or device as it stands. O_NONBLOCK makes a FIFO without a reader fail at
// once instead of waiting; the writes themselves then block as usual. The path is the end
// of the links already followed: a link put there since is not followed.
int OpenInPlace(const std::string& path, FileWriter::FifoOpen fifo) {
  const bool wait = fifo == FileWriter::FifoOpen::WaitForReader;
  const int openFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | (wait ? 0 : O_NONBLOCK);
  int fd;
  do {
    fd = ::open(path.c_str(), openFlags);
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

// Flushes the folder; 0, or why it failed. A folder whose file system cannot flush
// folders has nothing more to flush.
int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;  // a folder we may write but not read: nothing we can do
  if (FileWriterObserver* o = observer.load()) o->FolderSynced(folder);
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (error == EINVAL || error == EROFS || error == ENOTSUP) error = 0;
  ::close(fd);
  return error;
}

}  // namespace

void SetFileWriterObserver(FileWriterObserver* o) { observer.store(o); }

void RemoveTemporaryFilesOnSignals(FileSizeLimit limit) {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kCleanedSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kCleanedSignals) {
    struct sigaction old {};
    // A signal the caller's parent ignores (nohup, a pipe's SIGPIPE) stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    if (signal == SIGXFSZ && limit == FileSizeLimit::FailsTheWrite) {
      // Caught rather than ignored, so that the programs this one starts get the signal's
      // usual end again.
      struct sigaction fails {};
      fails.sa_handler = TakeFileSizeSignal;
      sigemptyset(&fails.sa_mask);
      ::sigaction(signal, &fails, nullptr);
      continue;
    }
    ::sigaction(signal, &action, nullptr);
  }
}

FileWriter::FileWriter(const std::string& path, FifoOpen fifo, Naming naming) : name_(path) {
  const detail::WriteTarget target = detail::ResolveWriteTarget(path, naming);
  using Kind = detail::WriteTarget::Kind;
  if (naming == Naming::FixedNew && (target.kind != Kind::Replace || target.exists))
    Fail(kCannotCreateFile, name_, target.kind == Kind::Replace ? EEXIST : target.error);
  switch (target.kind) {
    case Kind::Unwritable: Fail(kCannotCreateFile, name_, target.error);
    case Kind::Descriptor:
      fd_ = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
      break;
    case Kind::InPlace:
      fd_ = OpenInPlace(target.path, fifo);
      break;
    case Kind::Replace: {
      RemoveLeftoverTemporaries(FolderOf(target.path));
      {
        const CleanedSignalsHeld held;
        fd_ = CreateTemporary(FolderOf(target.path), temp_);
        if (fd_ < 0) break;
        tempSlot_ = RegisterTemporary(temp_);
      }
      target_ = target.path;
      readBack_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
      if (readBack_ < 0) Abandon(errno);
      if (target.exists && !target.othersFile) {
        finalOwner_ = target.st.st_uid;
        finalGroup_ = target.st.st_gid;
        finalMode_ = target.st.st_mode & 07777;
      } else {
        finalMode_ = NewFileMode();
      }
      break;
    }
  }
  if (fd_ < 0) Abandon(errno);
}

FileWriter::~FileWriter() { Drop(); }

void FileWriter::Drop() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (readBack_ >= 0) ::close(readBack_);
  readBack_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  UnregisterTemporary(tempSlot_);
  tempSlot_ = -1;
}

void FileWriter::Abandon(int error) {
  Drop();
  Fail(kCannotCreateFile, name_, error);
}

void FileWriter::NoWiderThan(const std::string& source) {
  struct stat st;
  if (source.empty() || ::stat(source.c_str(), &st) != 0) return;
  allowedMode_ = 07777 & ~(0077 & ~st.st_mode);
}

void FileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) Abandon(0);  // failed before, and said so
  if (buffer_.size() + bytes.size() <= kBufferBytes) {
    if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);
    buffer_.append(bytes);
    return;
  }
  Flush();
  if (bytes.size() >= kBufferBytes) {
    if (!WriteAll(fd_, bytes)) Abandon(errno);
  } else {
    buffer_.append(bytes);
  }
}

void FileWriter::Flush() {
  if (buffer_.empty()) return;
  if (!WriteAll(fd_, buffer_)) Abandon(errno);
  buffer_.clear();
}

void FileWriter::Finish() {
  if (fd_ < 0) Abandon(0);
  Flush();
  if (temp_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Abandon(errno);
    return;
  }
  // The owner first: changing it may clear the set-user and set-group bits of the mode.
  // Keeping the owner is not always allowed, and no reason to refuse the save.
  if (finalOwner_ != static_cast<uid_t>(-1)) (void)!::fchown(fd_, finalOwner_, finalGroup_);
  if (::fchmod(fd_, finalMode_ & allowedMode_) != 0) Abandon(errno);
  if (FileWriterObserver* o = observer.load()) o->FileSynced(temp_);
  if (::fsync(fd_) != 0) Abandon(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Abandon(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Abandon(errno);
  temp_.clear();
  UnregisterTemporary(tempSlot_);
  tempSlot_ = -1;
  // Without this a crash soon after could bring the old file back.
  if (const int error = SyncFolder(FolderOf(target_))) Fail(kCannotCreateFile, name_, error);
}

void FileWriter::Remove() {
  struct stat written, named;
  if (readBack_ < 0 || fd_ >= 0 || !temp_.empty() || ::fstat(readBack_, &written) != 0) return;
  if (::lstat(target_.c_str(), &named) == 0 && named.st_dev == written.st_dev &&
      named.st_ino == written.st_ino)
    ::unlink(target_.c_str());
}

std::string FileWriter::ReadBack(std::size_t limit) const {
  if (readBack_ < 0 || fd_ >= 0 || !temp_.empty()) Fail(kCannotOpenFile, name_);
  struct stat st;
  if (::fstat(readBack_, &st) != 0) Fail(kCannotOpenFile, name_);
  off_t offset = 0;
  return ReadAllBytes(
      [&](char* buffer, std::size_t room) {
        for (;;) {
          const ssize_t n = ::pread(readBack_, buffer, room, offset);
          if (n >= 0) {
            offset += n;
            return static_cast<std::size_t>(n);
          }
          if (errno != EINTR) Fail(kCannotOpenFile, name_);
        }
      },
      limit, name_, static_cast<std::size_t>(st.st_size));
}

void WriteFileBytes(const std::string& path, std::string_view bytes, FileWriter::Naming naming) {
  FileWriter writer(path, FileWriter::FifoOpen::FailWithoutReader, naming);
  writer.Write(bytes);
  writer.Finish();
}

}  // namespace tally
