#include "tally/error.h"

namespace tally {

std::string FormatMessage(std::string_view pattern, std::string_view arg) {
  std::string out(pattern);
  if (auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

void Fail(std::string_view pattern, std::string_view arg) {
  throw Error(FormatMessage(pattern, arg));
}

}  // namespace tally
