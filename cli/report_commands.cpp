#include "commands.h"
#include "options.h"

namespace tally::cli {

int RunCalculate(const std::vector<std::string>&, Io) {
  throw UsageError("calculate is not available in this build");
}

int RunSearch(const std::vector<std::string>&, Io) {
  throw UsageError("search is not available in this build");
}

}  // namespace tally::cli
