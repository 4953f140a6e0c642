#pragma once
// Generated inputs for the benchmarks, the same for every run.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tally::bench {

// Lines of common English words with capitals, punctuation and CR LF breaks.
std::string EnglishLikeText(std::size_t bytes, uint32_t seed = 1);

// Words "a" and "b" at random, one space apart, in lines of about 60 bytes: under a=1 and
// b=1 every run of n words is worth n, so a Search finds a run from almost every start.
std::string RandomAbText(std::size_t bytes, uint32_t seed = 1);

// A rules file of `count` rules whose keys are 1 to maxKeyLength lower-case letters.
std::string RandomRulesFile(std::size_t count, std::size_t maxKeyLength, uint32_t seed = 1);

}  // namespace tally::bench
