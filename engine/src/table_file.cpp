#include "tally/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "tally/error.h"
#include "tally/fixed_names.h"

namespace tally {

namespace {

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The clock the kernel stamps files with: a stamp below its reading now can only grow
// with the next write.
int64_t FileClockNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

}  // namespace

bool FileIdentity::IsRegular() const { return found && S_ISREG(mode); }

FileIdentity IdentityOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileIdentity{true,          st.st_dev,  st.st_ino,
                      st.st_size,    st.st_mode, st.st_uid,
                      Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

std::string TableFileProblem(const std::string& path) {
  const FileIdentity identity = IdentityOf(path);
  if (!identity.IsRegular() || ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
    return FormatMessage(kCannotOpenFile, path);
  if (static_cast<std::size_t>(identity.size) > kShownTableLimit)
    return FormatMessage(kTableTooLarge, path);
  return {};
}

FileWatch::FileWatch(std::string path, Naming naming)
    : path_(std::move(path)), naming_(naming) {}

bool FileWatch::Changed() {
  const int64_t before = FileClockNow();
  FileIdentity identity = IdentityOf(path_);
  const bool mayUse = naming_ == Naming::AsGiven || MayUseFixedName(path_);
  const bool changed = !seen_ || !settled_ || identity != identity_ || mayUse != mayUse_;
  seen_ = true;
  // Written in the tick that is current now, the file could be written again with the
  // same stamp and size: it is looked at again next time. (Only a write can leave the
  // bytes changed; a change of mode alone shows in changedNs at a later tick.)
  settled_ = !identity.found || identity.modifiedNs < before;
  identity_ = identity;
  mayUse_ = mayUse;
  return changed;
}

}  // namespace tally
