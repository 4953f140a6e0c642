// Writes a benchmark document to standard output, for benchmarks of whole processes:
//   bench_make_text english BYTES    English-like text
//   bench_make_text ab BYTES         words "a" and "b" at random
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_data.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "english") != 0 && std::strcmp(argv[1], "ab") != 0)) {
    std::fputs("usage: bench_make_text english|ab BYTES\n", stderr);
    return 2;
  }
  const std::size_t bytes = std::strtoull(argv[2], nullptr, 10);
  const std::string text = std::strcmp(argv[1], "ab") == 0 ? tally::bench::RandomAbText(bytes)
                                                           : tally::bench::EnglishLikeText(bytes);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
