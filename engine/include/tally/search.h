#pragma once
// Finding the runs of consecutive words whose values add up to a target, with the
// outcome of walking from every start but without the quadratic work.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace tally {

// A run of words, by index into the value list, both ends included.
struct WordRun {
  std::size_t first;
  std::size_t last;
  bool operator==(const WordRun&) const = default;
};

// Which runs are found and listed, by their number of words. A walk that has gone
// maxWords words since its start or its last run without reaching the target ends there,
// so no run of more words is found; since every run is also found by the walk from its
// own first word, that finds exactly the runs of at most maxWords words. Runs of fewer
// than minWords words are found (the walk goes on after them) but not listed.
struct RunLimits {
  std::size_t minWords = 1;
  std::size_t maxWords = std::numeric_limits<std::size_t>::max();
  bool Admits(const WordRun& run) const {
    const std::size_t words = run.last - run.first + 1;
    return words >= minWords && words <= maxWords;
  }
};

enum class RunFinder {
  // Two running sums that only move forward: for lists without negative values whose
  // total stays within the 32-bit range.
  Ascending,
  // Exact prefix sums and a stack of prefix-sum records: for lists on which no running
  // sum can leave the 32-bit range.
  PrefixRecords,
  // Prefix sums modulo 2^32 and a minimum-index tree over them: right for every list,
  // wrap-around included, in O(n log n) time and O(n) memory.
  ResidueTree,
};

// The fastest finder that gives the walk's outcome on these values.
RunFinder ChooseRunFinder(const std::vector<int32_t>& values);

// The walk from a start adds value after value (wrapping at 32 bits); it records a run
// when the sum equals target and then goes on from the next value with the sum 0, and it
// ends once the sum is greater than target. Every run found from any start is returned
// once, in the order in which walking from every start in turn first finds it.
std::vector<WordRun> FindTargetRuns(const std::vector<int32_t>& values, int32_t target,
                                    RunFinder finder);
// The same for walks that end after maxWords words without a run.
std::vector<WordRun> FindTargetRuns(const std::vector<int32_t>& values, int32_t target,
                                    RunFinder finder, std::size_t maxWords);

// The same runs ordered by first word. The walk that records a run starting at a word is
// the walk from that word, so no two runs share a first word.
std::vector<WordRun> FindTargetRunsByStart(const std::vector<int32_t>& values, int32_t target,
                                           RunFinder finder);

struct TargetRun {
  WordRun run;
  std::size_t target;  // index into the targets asked for
  bool operator==(const TargetRun&) const = default;
};

// The runs of every target that limits admit, ordered by first word, then last word,
// then the targets' order: FindTargetRunsByStart for each, merged.
std::vector<TargetRun> FindTargetsRuns(const std::vector<int32_t>& values,
                                       const std::vector<int32_t>& targets,
                                       const RunLimits& limits);

// The same runs ordered by first word. The walk that records a run starting at a word is
// the walk from that word, so no two runs share a first word.
std::vector<WordRun> FindTargetRunsByStart(const std::vector<int32_t>& values, int32_t target,
                                           RunFinder finder);

namespace detail {
// FindTargetRuns with 64-bit word indices throughout, as lists of 2^32 words or more
// need; callable on any list, so that the wide form can be checked on short ones.
std::vector<WordRun> FindTargetRunsWide(const std::vector<int32_t>& values, int32_t target,
                                        RunFinder finder);
}  // namespace detail

}  // namespace tally
