#pragma once
// Reading through a descriptor already open, for readers that must know what they read.
#include <cstddef>
#include <string>

namespace tally::detail {

// Closes a descriptor when it goes out of scope; -1 holds none.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd);

 private:
  int fd_;
};

// Everything the descriptor holds, read from where it stands, when it is a regular file
// (opened with O_NONBLOCK, which is taken off first); anything else fails with "Cannot
// open file %s" with name, as does a failed read.
std::string ReadOpenRegularFile(int fd, const std::string& name, std::size_t limit);

}  // namespace tally::detail
