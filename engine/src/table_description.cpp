#include "tally/table_description.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tally {

namespace {

// The first line, and whether it ended within bytes.
std::pair<std::string_view, bool> FirstLine(std::string_view bytes) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return {bytes, false};
  std::string_view line = bytes.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return {line, true};
}

std::string Described(std::string_view line) {
  if (line.find('=') != std::string_view::npos) return {};
  return std::string(line);
}

}  // namespace

std::string TableDescription(std::string_view bytes) {
  auto [line, ended] = FirstLine(bytes);
  if (!ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Described(line);
}

std::string ReadTableDescription(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  std::string head;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    head.resize(kDescriptionLimit);
    std::size_t got = 0;
    while (got < head.size()) {
      const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    head.resize(got);
  }
  ::close(fd);
  const bool ended = FirstLine(head).second;
  // A first line cut short may hold its "=" further on.
  if (!ended && head.size() == kDescriptionLimit) return {};
  return TableDescription(head);
}

}  // namespace tally
