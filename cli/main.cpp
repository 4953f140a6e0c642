#include <iostream>

#include "commands.h"

int main(int argc, char** argv) {
  try {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tally::cli::Dispatch(args, tally::cli::Io{std::cin, std::cout, std::cerr});
  } catch (...) {
    return tally::cli::ReportFailure(std::cerr);
  }
}
