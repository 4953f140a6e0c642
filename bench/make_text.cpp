// Writes a benchmark document to standard output, for benchmarks of whole processes:
//   bench_make_text english BYTES    English-like text
//   bench_make_text ab BYTES         words "a" and "b" at random
//   bench_make_text rules COUNT      a rules file of COUNT rules, keys of 1 to 8 letters
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_data.h"

int main(int argc, char** argv) {
  const auto is = [&](const char* kind) { return argc == 3 && std::strcmp(argv[1], kind) == 0; };
  if (!is("english") && !is("ab") && !is("rules")) {
    std::fputs("usage: bench_make_text english|ab BYTES, or bench_make_text rules COUNT\n", stderr);
    return 2;
  }
  const std::size_t size = std::strtoull(argv[2], nullptr, 10);
  const std::string text = is("ab")      ? tally::bench::RandomAbText(size)
                           : is("rules") ? tally::bench::RandomRulesFile(size, 8)
                                         : tally::bench::EnglishLikeText(size);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
