#include <iostream>

#include "commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  tally::cli::Io io{std::cin, std::cout, std::cerr};
  int status = tally::cli::Dispatch(args, io);
  std::cout.flush();
  if (!std::cout) return status == 0 ? 1 : status;
  return status;
}
