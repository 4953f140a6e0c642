#pragma once
// Runs tallymaker-cli in-process with the given standard input.
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"

namespace tally::cli {

struct CallResult {
  int status;
  std::string out;
  std::string err;
};

inline CallResult Call(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  int status = Dispatch(args, Io{in, out, err});
  return {status, out.str(), err.str()};
}

}  // namespace tally::cli
