#pragma once
// Entries that belong to another user, as someone sharing a folder would plant them. Run
// as root, the entry itself (not what a link leads to) is given to "nobody"; otherwise
// the program is made to take another uid for its own user, so that every entry of the
// tests' user counts as another's.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tally/fixed_names.h"

namespace tally::testing {

class OtherUser {
 public:
  static constexpr uid_t kNobody = 65534;
  ~OtherUser() { SetRunningUserForTesting(std::nullopt); }
  // True when the entry now belongs to another user as the program sees it.
  bool Give(const std::string& path) {
    if (::geteuid() == 0) return ::lchown(path.c_str(), kNobody, kNobody) == 0;
    SetRunningUserForTesting(::geteuid() + 1);
    return true;
  }
};

}  // namespace tally::testing
