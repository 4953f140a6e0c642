#include "tally/search.h"

#include <algorithm>
#include <limits>

#include "tally/integer_text.h"

namespace tally {

namespace {

// Run ends are kept as offsets from their start, halving the memory for long texts.
using RunLength = uint32_t;  // 0: the walk from this start records no run
constexpr std::size_t kMaxWords = std::numeric_limits<RunLength>::max() - 1;
constexpr std::size_t kNoRun = std::numeric_limits<std::size_t>::max();

// With no value below 0 and no sum beyond the range, the sum from p reaches target at a
// point that never moves back as p moves on: two running sums suffice.
std::vector<RunLength> FirstRunLengthsAscending(const std::vector<int32_t>& values,
                                                int32_t target) {
  const std::size_t n = values.size();
  std::vector<RunLength> lengths(n, 0);
  int64_t before = 0;  // prefix sum before word p
  int64_t upTo = 0;    // prefix sum before word j
  std::size_t j = 0;
  for (std::size_t p = 0; p < n; ++p) {
    const int64_t wanted = before + target;
    if (j <= p) {
      j = p + 1;
      upTo = before + values[p];
    }
    while (upTo < wanted && j < n) upTo += values[j++];
    // The walk from p is decided at word j - 1: a run when the sum there is the target.
    if (upTo == wanted) lengths[p] = static_cast<RunLength>(j - p);
    before += values[p];
  }
  return lengths;
}

// Without wrap-around the walk from p is decided at the first j > p whose prefix sum
// reaches sums[p] + target: a run when it equals it, the end of the walk when it is
// greater. That j is a record (its prefix sum is above all those between p and j), and
// the records seen from p form a stack whose sums fall towards its top. Runs are short
// next to the stack, so the search starts at the top and doubles its steps.
std::vector<RunLength> FirstRunLengthsByRecords(const std::vector<int32_t>& values,
                                                int32_t target) {
  struct Record {
    int64_t sum;  // prefix sum before the word at index
    std::size_t index;
  };
  const std::size_t n = values.size();
  int64_t sum = 0;
  for (int32_t v : values) sum += v;
  std::vector<RunLength> lengths(n, 0);
  std::vector<Record> records;
  for (std::size_t p = n; p-- > 0;) {
    const Record next{sum, p + 1};
    sum -= values[p];
    while (!records.empty() && records.back().sum <= next.sum) records.pop_back();
    records.push_back(next);

    const int64_t wanted = sum + target;
    std::size_t high = records.size();  // records from high up are below wanted
    std::size_t low = 0;
    for (std::size_t step = 1; step <= high; step *= 2) {
      const std::size_t probe = high - step;
      if (records[probe].sum >= wanted) {
        low = probe + 1;
        break;
      }
      high = probe;
    }
    auto reached = std::partition_point(records.begin() + static_cast<std::ptrdiff_t>(low),
                                        records.begin() + static_cast<std::ptrdiff_t>(high),
                                        [&](const Record& r) { return r.sum >= wanted; });
    if (reached == records.begin()) continue;
    const Record& decisive = *(reached - 1);
    if (decisive.sum == wanted) lengths[p] = static_cast<RunLength>(decisive.index - p);
  }
  return lengths;
}

std::size_t FirstRunEndByWalk(const std::vector<int32_t>& values, int32_t target,
                              std::size_t start) {
  int32_t sum = 0;
  for (std::size_t e = start; e < values.size(); ++e) {
    sum = WrapAdd(sum, values[e]);
    if (sum == target) return e;
    if (sum > target) return kNoRun;
  }
  return kNoRun;
}

}  // namespace

RunFinder ChooseRunFinder(const std::vector<int32_t>& values) {
  if (values.size() > kMaxWords) return RunFinder::Walk;
  int64_t sum = 0, low = 0, high = 0;
  bool negative = false;
  for (int32_t v : values) {
    negative = negative || v < 0;
    sum += v;
    low = std::min(low, sum);
    high = std::max(high, sum);
  }
  // Every run's sum is a difference of two prefix sums.
  if (high - low > std::numeric_limits<int32_t>::max()) return RunFinder::Walk;
  return negative ? RunFinder::PrefixRecords : RunFinder::Ascending;
}

std::vector<WordRun> FindTargetRuns(const std::vector<int32_t>& values, int32_t target,
                                    RunFinder finder) {
  const std::size_t n = values.size();
  std::vector<RunLength> lengths;
  if (finder == RunFinder::Ascending) lengths = FirstRunLengthsAscending(values, target);
  if (finder == RunFinder::PrefixRecords) lengths = FirstRunLengthsByRecords(values, target);
  auto firstRunEnd = [&](std::size_t p) {
    if (finder == RunFinder::Walk) return FirstRunEndByWalk(values, target, p);
    return lengths[p] == 0 ? kNoRun : p + lengths[p] - 1;
  };

  // After a run the walk goes on from the next word with the sum 0, exactly like the walk
  // from that word: the runs from a start are a chain through first runs. A chain that
  // reaches a start already followed only repeats runs found before, so each start's
  // first run is looked at once.
  std::vector<WordRun> runs;
  std::vector<bool> followed(n, false);
  for (std::size_t start = 0; start < n; ++start) {
    std::size_t p = start;
    while (p < n && !followed[p]) {
      followed[p] = true;
      const std::size_t end = firstRunEnd(p);
      if (end == kNoRun) break;
      runs.push_back({p, end});
      p = end + 1;
    }
  }
  return runs;
}

}  // namespace tally
