#include "tally/fixed_names.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "tally/error.h"
#include "tally/file_io.h"
#include "write_target.h"

namespace tally {

namespace {

// -1: none, the real user.
std::atomic<long long> testUser{-1};

}  // namespace

uid_t RunningUser() {
  const long long user = testUser.load(std::memory_order_relaxed);
  return user >= 0 ? static_cast<uid_t>(user) : ::geteuid();
}

void SetRunningUserForTesting(std::optional<uid_t> uid) {
  testUser.store(uid ? static_cast<long long>(*uid) : -1, std::memory_order_relaxed);
}

bool MayUseFixedNameEntry(const struct stat& entry) {
  // A regular file is replaced by rename or read as it is; it cannot send the bytes
  // anywhere else, nor make the program wait.
  return S_ISREG(entry.st_mode) || entry.st_uid == RunningUser();
}

bool MayUseFixedName(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= detail::kMaxLinkHops; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) return errno == ENOENT;
    if (!MayUseFixedNameEntry(st)) return false;
    if (!S_ISLNK(st.st_mode)) return true;
    std::optional<std::string> target = detail::LinkTarget(current);
    if (!target) return false;
    current = std::move(*target);
  }
  return false;
}

std::string ReadFixedNameFile(const std::string& name) {
  if (!MayUseFixedName(name)) Fail(kCannotOpenFile, name);
  return ReadRegularFileBytes(name);
}

void WriteFixedNameFile(const std::string& name, std::string_view bytes) {
  FileWriter writer(name, FileWriter::FifoOpen::FailWithoutReader, FileWriter::Naming::Fixed);
  writer.Write(bytes);
  writer.Finish();
}

}  // namespace tally
