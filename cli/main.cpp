#include <iostream>

#include "commands.h"
#include "tally/file_io.h"

int main(int argc, char** argv) {
  try {
    std::ios::sync_with_stdio(false);
    // An interrupted -o leaves the old file whole and no temporary file beside it.
    tally::RemoveTemporaryFilesOnSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return tally::cli::Dispatch(args, tally::cli::Io{std::cin, std::cout, std::cerr});
  } catch (...) {
    return tally::cli::ReportFailure(std::cerr);
  }
}
