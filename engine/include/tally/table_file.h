#pragma once
// A table file followed by what stat says of it, so that a view asking for its table at
// every keystroke reads the file again only when it changed.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// The most bytes of a table that the desktop program's views read: past it the table
// shows as an error, so that a huge file neither holds the program nor fills its memory.
inline constexpr std::size_t kShownTableLimit = std::size_t{16} << 20;
inline constexpr std::string_view kTableTooLarge = "Table larger than 16 MB: %s";

// A file as stat shows it, links followed. A file whose identity is the same holds the
// same bytes, unless it was written again within one tick of the clock that stamps
// files (see FileWatch).
struct FileIdentity {
  bool found = false;  // stat succeeded
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  int64_t modifiedNs = 0;
  // A new mode or owner can make a file that failed readable again.
  int64_t changedNs = 0;

  bool IsRegular() const;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const std::string& path);

// Why a table file could not be shown, found without opening it: "" when it is a
// regular file (links followed) of at most kShownTableLimit bytes that the user may read;
// otherwise "Cannot open file %s" or kTableTooLarge, with the path. For a list of tables
// that must come up at once however large they are.
std::string TableFileProblem(const std::string& path);

// Follows one file by its identity. Costs a stat (and for a fixed name the lstat walk of
// MayUseFixedName) per check, never an open.
class FileWatch {
 public:
  enum class Naming { AsGiven, Fixed };
  explicit FileWatch(std::string path, Naming naming = Naming::AsGiven);

  // Looks at the file now; true when it must be read again: first time, its identity (or
  // for a fixed name, whether the name may be used) changed, or it was last seen within
  // the tick in which it was written, when a second write would leave the same stamp.
  bool Changed();
  // Whether Changed was called yet; Identity holds what it found.
  bool Seen() const { return seen_; }
  const FileIdentity& Identity() const { return identity_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  Naming naming_;
  bool seen_ = false;
  bool settled_ = false;
  bool mayUse_ = true;
  FileIdentity identity_;
};

}  // namespace tally
