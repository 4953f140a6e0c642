#include "tally/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "open_file.h"
#include "tally/error.h"

namespace tally {

namespace {

using detail::Fd;

// The memory limit of the process's control group (a container's), when there is one.
std::size_t GroupMemoryLimit() {
  std::size_t limit = SIZE_MAX;
  for (const char* file : {"/sys/fs/cgroup/memory.max",
                           "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
    std::ifstream in(file);
    unsigned long long bytes = 0;
    if (in >> bytes && bytes > 0) limit = std::min<std::size_t>(limit, bytes);
  }
  return limit;
}

// What memory allows the process: physical memory, or a lower limit of its group or its own.
std::size_t MemoryLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  std::size_t memory = pages > 0 && pageSize > 0
                           ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize)
                           : SIZE_MAX;
  memory = std::min(memory, GroupMemoryLimit());
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      memory = std::min<std::size_t>(memory, limit.rlim_cur);
  }
  return memory;
}

}  // namespace

std::size_t ReadLimit() {
  // Worked out once: every use of the rules file reads it.
  static const std::size_t limit = MemoryLimit() / 8;
  return limit;
}

namespace {

// A large buffer in pages of 2 MB where the system gives them on request: thousands of
// page faults fewer, the most part of reading a file that the system holds in memory.
void AskForLargePages(char* data, std::size_t size) {
  constexpr std::uintptr_t kLargePage = 2 << 20;
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

std::string ReadAllBytes(const std::function<std::size_t(char*, std::size_t)>& read,
                         std::size_t limit, std::string_view name, std::size_t expected) {
  if (expected > limit) Fail(kNotEnoughMemoryToRead, name);
  std::string out;
  std::size_t size = 0;
  if (expected > 0) {
    // Straight into the string, with one byte more so that the read that finds the end
    // has room to say so.
    out.reserve(expected + 1);
    AskForLargePages(out.data(), expected + 1);
    out.resize(expected + 1);
    while (size < out.size()) {
      const std::size_t n = read(out.data() + size, out.size() - size);
      if (n == 0) {
        out.resize(size);
        return out;
      }
      size += n;
    }
    if (size > limit) Fail(kNotEnoughMemoryToRead, name);
    // It grew while it was read: on in blocks.
  }

  // Blocks that are filled once and joined at the end: nothing is copied while reading,
  // so an input that never ends costs no more than the limit before it is refused.
  constexpr std::size_t kFirstBlock = 1 << 20;
  constexpr std::size_t kLargestBlock = 64 << 20;
  const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;  // one more shows the excess
  std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> blocks;
  std::size_t total = size;
  for (std::size_t blockSize = kFirstBlock;; blockSize = std::min(blockSize * 2, kLargestBlock)) {
    const std::size_t room = std::min(blockSize, most - total);
    auto block = std::make_unique_for_overwrite<char[]>(room);
    AskForLargePages(block.get(), room);
    std::size_t filled = 0;
    while (filled < room) {
      const std::size_t n = read(block.get() + filled, room - filled);
      if (n == 0) break;
      filled += n;
    }
    total += filled;
    if (total > limit) Fail(kNotEnoughMemoryToRead, name);
    blocks.emplace_back(std::move(block), filled);
    if (filled < room) break;
  }
  out.resize(size);
  out.reserve(total);
  AskForLargePages(out.data(), total);
  for (auto& [block, filled] : blocks) {
    out.append(block.get(), filled);
    block.reset();
  }
  return out;
}

namespace {

std::string ReadOpenFile(int fd, const struct stat& st, const std::string& path,
                         std::size_t limit) {
  const std::size_t expected = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
  return ReadAllBytes(
      [&](char* buffer, std::size_t room) {
        for (;;) {
          const ssize_t n = ::read(fd, buffer, room);
          if (n >= 0) return static_cast<std::size_t>(n);
          if (errno != EINTR) Fail(kCannotOpenFile, path);
        }
      },
      limit, path, expected);
}

}  // namespace

namespace detail {

Fd::~Fd() { Reset(-1); }

void Fd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::string ReadOpenRegularFile(int fd, const std::string& name, std::size_t limit) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) Fail(kCannotOpenFile, name);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(kCannotOpenFile, name);
  return ReadOpenFile(fd, st, name, limit);
}

}  // namespace detail

std::string ReadFileBytes(const std::string& path, std::size_t limit) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail(kCannotOpenFile, path);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) Fail(kCannotOpenFile, path);
  return ReadOpenFile(fd.get(), st, path, limit);
}

std::string ReadFileBytes(const std::string& path) { return ReadFileBytes(path, ReadLimit()); }

std::string ReadRegularFileBytes(const std::string& path, std::size_t limit) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer, and some devices wait too.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) Fail(kCannotOpenFile, path);
  return detail::ReadOpenRegularFile(fd.get(), path, limit);
}

std::string ReadRegularFileBytes(const std::string& path) {
  return ReadRegularFileBytes(path, ReadLimit());
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tally
