#include "tally/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <utility>

namespace tally {

namespace {

// For each start, the length of the first run the walk from it records, 0 for none.
// Index is the type of word indices: 32 bits whenever the list allows, halving the memory.
template <typename Index>
using RunLengths = std::vector<Index>;

// With no value below 0 and no sum beyond the range, the sum from p reaches target at a
// point that never moves back as p moves on: two running sums suffice. visit(p, length)
// is called for each start p whose walk records a run, in order, so that the runs can be
// listed without a length held for every word.
template <typename Visit>
void ForEachFirstRunAscending(const std::vector<int32_t>& values, int32_t target,
                              Visit&& visit) {
  const std::size_t n = values.size();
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
    if (upTo == wanted) visit(p, j - p);
    before += values[p];
  }
}

template <typename Index>
RunLengths<Index> FirstRunLengthsAscending(const std::vector<int32_t>& values,
                                           int32_t target) {
  RunLengths<Index> lengths(values.size(), 0);
  ForEachFirstRunAscending(values, target, [&](std::size_t p, std::size_t length) {
    lengths[p] = static_cast<Index>(length);
  });
  return lengths;
}

// Without wrap-around the walk from p is decided at the first j > p whose prefix sum
// reaches sums[p] + target: a run when it equals it, the end of the walk when it is
// greater. That j is a record (its prefix sum is above all those between p and j), and
// the records seen from p form a stack whose sums fall towards its top. Runs are short
// next to the stack, so the search starts at the top and doubles its steps.
template <typename Index>
RunLengths<Index> FirstRunLengthsByRecords(const std::vector<int32_t>& values,
                                           int32_t target) {
  struct Record {
    int64_t sum;  // prefix sum before the word at index
    std::size_t index;
  };
  const std::size_t n = values.size();
  int64_t sum = 0;
  for (int32_t v : values) sum += v;
  RunLengths<Index> lengths(n, 0);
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
    if (decisive.sum == wanted) lengths[p] = static_cast<Index>(decisive.index - p);
  }
  return lengths;
}

// Where a prefix residue stands among all of them sorted, and where the arc of residues
// that the walk from that prefix stops in begins and ends.
template <typename Index>
struct PrefixSlot {
  Index place;  // the position of prefix i
  Index from;   // the first position whose residue is at least prefix[i] + offset
  Index to;     // the first position whose residue is greater than prefix[i] + reach
};

template <typename Index>
std::unique_ptr<PrefixSlot<Index>[]> PrefixSlots(const std::vector<uint32_t>& prefix,
                                                 uint32_t offset, uint32_t reach) {
  struct Residue {
    uint32_t value;
    Index index;
  };
  const std::size_t m = prefix.size();
  auto sorted = std::make_unique_for_overwrite<Residue[]>(m);
  {
    auto scratch = std::make_unique_for_overwrite<Residue[]>(m);
    // Least significant digit first, 11 bits at a time, all three counted in one read; a
    // digit that every residue shares (short texts, small values) costs nothing more.
    constexpr int kBits = 11, kDigits = 3;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::vector<std::array<std::size_t, kBuckets>> counts(kDigits);
    for (std::size_t i = 0; i < m; ++i) {
      sorted[i] = {prefix[i], static_cast<Index>(i)};
      for (int d = 0; d < kDigits; ++d)
        ++counts[d][(prefix[i] >> (d * kBits)) & (kBuckets - 1)];
    }
    for (int d = 0; d < kDigits; ++d) {
      auto& count = counts[d];
      if (std::find(count.begin(), count.end(), m) != count.end()) continue;
      std::size_t total = 0;
      for (std::size_t& c : count) total += std::exchange(c, total);
      for (std::size_t i = 0; i < m; ++i)
        scratch[count[(sorted[i].value >> (d * kBits)) & (kBuckets - 1)]++] = sorted[i];
      std::swap(sorted, scratch);
    }
  }

  // The bounds of v + offset and v + reach, with v rising, rise through the residues
  // followed by the same residues plus 2^32: two pointers find them all.
  auto unrolled = [&](std::size_t q) {
    return q < m ? uint64_t{sorted[q].value}
                 : uint64_t{sorted[q - m].value} + (uint64_t{1} << 32);
  };
  auto slots = std::make_unique_for_overwrite<PrefixSlot<Index>[]>(m);
  std::size_t q1 = 0, q2 = 0;
  for (std::size_t s = 0; s < m; ++s) {
    const uint64_t low = uint64_t{sorted[s].value} + offset;
    const uint64_t high = uint64_t{sorted[s].value} + reach;
    while (q1 < 2 * m && unrolled(q1) < low) ++q1;
    while (q2 < 2 * m && unrolled(q2) <= high) ++q2;
    slots[sorted[s].index] = {static_cast<Index>(s),
                              static_cast<Index>(low >> 32 ? q1 - m : q1),
                              static_cast<Index>(high >> 32 ? q2 - m : q2)};
  }
  return slots;
}

// The least index stored at any of a circle of positions, read over arcs. The leaves are
// a power of two in number, so that an arc passing the last position is one range of a
// periodic tree; positions beyond those asked for stay empty.
template <typename Index>
class LeastOnCircle {
 public:
  static constexpr Index kNone = std::numeric_limits<Index>::max();

  explicit LeastOnCircle(std::size_t positions)
      : size_(std::bit_ceil(std::max<std::size_t>(positions, 1))), nodes_(2 * size_, kNone) {}

  std::size_t Size() const { return size_; }

  // Indices arrive falling, so a new one is the least on its whole path.
  void SetFalling(std::size_t position, Index index) {
    for (std::size_t node = position + size_; node > 0; node >>= 1) nodes_[node] = index;
  }

  // The positions from `from` on, `count` of them (at most Size()), past the end and on
  // from the first.
  Index Least(std::size_t from, std::size_t count) const {
    Index best = kNone;
    std::size_t width = size_;
    // Without branches: which ends take a node is as good as random, so a node not taken
    // is read all the same and masked to kNone. An end at x stands for the node
    // width + x mod width.
    for (std::size_t l = from + width, r = l + count; l < r; l >>= 1, r >>= 1, width >>= 1) {
      const std::size_t takeLeft = l & 1, takeRight = r & 1;
      r -= takeRight;
      const Index left = nodes_[width | (l & (width - 1))] | static_cast<Index>(takeLeft - 1);
      const Index right = nodes_[width | (r & (width - 1))] | static_cast<Index>(takeRight - 1);
      best = std::min(best, std::min(left, right));
      l += takeLeft;
    }
    return best;
  }

 private:
  std::size_t size_;
  std::vector<Index> nodes_;
};

// For every list. The walk from p has the sum (prefix[j] - prefix[p]) mod 2^32, read as
// signed, after the word before j, and ends at the first j > p where that is at least
// target. Read as signed, a residue d is at least target exactly when d lies in the
// circular interval from target to 2^31 - 1, so the walk ends at the first j > p whose
// prefix residue lies between prefix[p] + target and prefix[p] + 2^31 - 1 (mod 2^32), and
// records a run when it is the interval's first residue. Going from the last start to the
// first, a tree over the sorted residues holds the least index j > p at each; the
// interval is an arc of positions in it.
template <typename Index>
RunLengths<Index> FirstRunLengthsByResidues(const std::vector<int32_t>& values,
                                            int32_t target) {
  constexpr uint32_t kReach = std::numeric_limits<int32_t>::max();
  const std::size_t n = values.size();
  const std::size_t m = n + 1;
  const auto offset = static_cast<uint32_t>(target);

  std::vector<uint32_t> prefix(m);
  uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    prefix[i] = sum;
    sum += static_cast<uint32_t>(values[i]);
  }
  prefix[n] = sum;
  const auto slots = PrefixSlots<Index>(prefix, offset, kReach);

  LeastOnCircle<Index> tree(m);
  constexpr Index kNone = LeastOnCircle<Index>::kNone;
  // The least index at the residues from x to z (both included, round the circle past
  // 2^32 - 1 when x > z); lower is the position of the first residue at least x, upper
  // that of the first one greater than z.
  auto arc = [&](uint32_t x, uint32_t z, std::size_t lower, std::size_t upper) {
    // A bound taken from the residue next to x or z stands one round off when that
    // neighbour lies across 2^32 - 1.
    if (x == 0) lower = 0;
    if (z == std::numeric_limits<uint32_t>::max()) upper = m;
    return tree.Least(lower, x <= z ? upper - lower : tree.Size() - lower + upper);
  };
  const uint32_t width = kReach - offset;  // the interval's size less one
  RunLengths<Index> lengths(n, 0);
  Index stop = kNone;  // where the walk from p + 1 ended: the least index in its interval
  PrefixSlot<Index> after = slots[n];
  for (std::size_t p = n; p-- > 0;) {
    const auto next = static_cast<Index>(p + 1);
    tree.SetFalling(after.place, next);
    const PrefixSlot<Index> here = slots[p];

    // The interval from p is the one from p + 1 moved by -values[p]. When the walk from
    // p + 1 ended inside both, it ended at the least index of their overlap, and only the
    // strip that the move uncovers needs looking at.
    const uint32_t low = prefix[p] + offset, high = prefix[p] + kReach;
    const uint32_t up = 0u - static_cast<uint32_t>(values[p]), down = 0u - up;
    auto overlapKept = [&] {
      return (stop == kNone || static_cast<int32_t>(prefix[stop] - prefix[p]) >= target) &&
             (up <= width || down <= width);
    };
    if (values[p] >= target) {
      stop = next;  // the walk ends at its first word
    } else if (!overlapKept()) {
      stop = arc(low, high, here.from, here.to);
    } else if (up == 0) {
      // the same interval
    } else if (up <= width) {
      stop = std::min(stop, arc(high - up + 1, high, after.to, here.to));
    } else {
      stop = std::min(stop, arc(low, low + down - 1, here.from, after.from));
    }
    if (stop != kNone && prefix[stop] - prefix[p] == offset)
      lengths[p] = static_cast<Index>(stop - p);
    after = here;
  }
  return lengths;
}

template <typename Index>
RunLengths<Index> FirstRunLengths(const std::vector<int32_t>& values, int32_t target,
                                  RunFinder finder) {
  switch (finder) {
    case RunFinder::Ascending:
      return FirstRunLengthsAscending<Index>(values, target);
    case RunFinder::PrefixRecords:
      return FirstRunLengthsByRecords<Index>(values, target);
    case RunFinder::ResidueTree:
      break;
  }
  return FirstRunLengthsByResidues<Index>(values, target);
}

template <typename Index>
std::vector<WordRun> RunsByStart(const std::vector<int32_t>& values, int32_t target,
                                 RunFinder finder) {
  std::vector<WordRun> runs;
  if (finder == RunFinder::Ascending) {
    ForEachFirstRunAscending(values, target, [&](std::size_t p, std::size_t length) {
      runs.push_back({p, p + length - 1});
    });
    return runs;
  }
  const RunLengths<Index> lengths = FirstRunLengths<Index>(values, target, finder);
  for (std::size_t p = 0; p < lengths.size(); ++p)
    if (lengths[p] != 0) runs.push_back({p, p + lengths[p] - 1});
  return runs;
}

template <typename Index>
std::vector<WordRun> FindRuns(const std::vector<int32_t>& values, int32_t target,
                              RunFinder finder,
                              std::size_t maxWords = std::numeric_limits<std::size_t>::max()) {
  const std::size_t n = values.size();
  const RunLengths<Index> lengths = FirstRunLengths<Index>(values, target, finder);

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
      if (lengths[p] == 0 || lengths[p] > maxWords) break;
      const std::size_t end = p + lengths[p] - 1;
      runs.push_back({p, end});
      p = end + 1;
    }
  }
  return runs;
}

}  // namespace

RunFinder ChooseRunFinder(const std::vector<int32_t>& values) {
  int64_t sum = 0, low = 0, high = 0;
  bool negative = false;
  for (int32_t v : values) {
    negative = negative || v < 0;
    sum += v;
    low = std::min(low, sum);
    high = std::max(high, sum);
  }
  // Every run's sum is a difference of two prefix sums.
  if (high - low > std::numeric_limits<int32_t>::max()) return RunFinder::ResidueTree;
  return negative ? RunFinder::PrefixRecords : RunFinder::Ascending;
}

std::vector<WordRun> FindTargetRuns(const std::vector<int32_t>& values, int32_t target,
                                    RunFinder finder) {
  // 32-bit indices need one value beyond the last index for "none".
  if (values.size() < std::numeric_limits<uint32_t>::max())
    return FindRuns<uint32_t>(values, target, finder);
  return FindRuns<uint64_t>(values, target, finder);
}

std::vector<WordRun> FindTargetRuns(const std::vector<int32_t>& values, int32_t target,
                                    RunFinder finder, std::size_t maxWords) {
  if (values.size() < std::numeric_limits<uint32_t>::max())
    return FindRuns<uint32_t>(values, target, finder, maxWords);
  return FindRuns<uint64_t>(values, target, finder, maxWords);
}

std::vector<WordRun> FindTargetRunsByStart(const std::vector<int32_t>& values, int32_t target,
                                           RunFinder finder) {
  if (values.size() < std::numeric_limits<uint32_t>::max())
    return RunsByStart<uint32_t>(values, target, finder);
  return RunsByStart<uint64_t>(values, target, finder);
}

namespace {

// Without negative values the sum from a start only rises, so one walk from each start
// decides every target: a target is reached where the sum first reaches or passes it,
// and the walk ends once it has passed the greatest. Prose walks a few words, so this
// beats a pass per target; words of value 0 can make walks long, and past a budget of
// steps it gives up (false) for the passes.
bool WalkAllTargets(const std::vector<int32_t>& values, const std::vector<int32_t>& targets,
                    const RunLimits& limits, std::vector<TargetRun>& found) {
  struct Target {
    int64_t value;
    std::size_t index;
  };
  std::vector<Target> sorted;
  for (std::size_t t = 0; t < targets.size(); ++t) sorted.push_back({targets[t], t});
  std::sort(sorted.begin(), sorted.end(), [](const Target& a, const Target& b) {
    return a.value != b.value ? a.value < b.value : a.index < b.index;
  });
  // No sum falls below 0, so negative targets are never reached exactly.
  const auto firstReachable = static_cast<std::size_t>(
      std::partition_point(sorted.begin(), sorted.end(),
                           [](const Target& t) { return t.value < 0; }) -
      sorted.begin());
  const std::size_t n = values.size(), k = sorted.size();
  uint64_t budget = 16 * uint64_t{n} + 4096;
  for (std::size_t p = 0; p < n; ++p) {
    int64_t sum = 0;
    std::size_t q = firstReachable;
    for (std::size_t j = p; j < n && q < k; ++j) {
      if (budget-- == 0) return false;
      sum += values[j];
      if (sorted[q].value > sum) continue;
      while (q < k && sorted[q].value < sum) ++q;
      for (; q < k && sorted[q].value == sum; ++q) {
        const WordRun run{p, j};
        if (limits.Admits(run)) found.push_back({run, sorted[q].index});
      }
    }
  }
  return true;
}

}  // namespace

std::vector<TargetRun> FindTargetsRuns(const std::vector<int32_t>& values,
                                       const std::vector<int32_t>& targets,
                                       const RunLimits& limits) {
  const RunFinder finder = ChooseRunFinder(values);
  std::vector<TargetRun> found;
  // For one target its own finder's single pass is quicker than walks from every start.
  if (finder != RunFinder::Ascending || targets.size() == 1) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const std::vector<WordRun> runs = FindTargetRunsByStart(values, targets[t], finder);
      // Room at once for the first target's runs: one target's are often all there is.
      if (found.empty()) found.reserve(runs.size());
      for (const WordRun& run : runs)
        if (limits.Admits(run)) found.push_back({run, t});
    }
    // Each target's runs are in order of first word, no two of one target sharing it: a
    // stable sort by both ends keeps the targets' order among equal runs.
    if (targets.size() > 1)
      std::stable_sort(found.begin(), found.end(), [](const TargetRun& a, const TargetRun& b) {
        return a.run.first != b.run.first ? a.run.first < b.run.first : a.run.last < b.run.last;
      });
    return found;
  }
  if (WalkAllTargets(values, targets, limits, found)) return found;
  // FirstRunLengthsAscending for every target in one pass, so the values are read once
  // and the runs come out in order without lists to merge.
  found.clear();
  const std::size_t n = values.size(), k = targets.size();
  std::vector<std::size_t> reach(k, 0);  // j of each target's walk
  std::vector<int64_t> upTo(k, 0);       // prefix sum before word j
  std::vector<TargetRun> here;           // the runs from the current start
  int64_t before = 0;
  for (std::size_t p = 0; p < n; ++p) {
    here.clear();
    for (std::size_t t = 0; t < k; ++t) {
      const int64_t wanted = before + targets[t];
      std::size_t& j = reach[t];
      int64_t& sum = upTo[t];
      if (j <= p) {
        j = p + 1;
        sum = before + values[p];
      }
      while (sum < wanted && j < n) sum += values[j++];
      if (sum == wanted) {
        const TargetRun run{{p, j - 1}, t};
        if (limits.Admits(run.run)) here.push_back(run);
      }
    }
    // Targets in their order already; only runs of different lengths change places.
    if (here.size() > 1)
      std::stable_sort(here.begin(), here.end(), [](const TargetRun& a, const TargetRun& b) {
        return a.run.last < b.run.last;
      });
    found.insert(found.end(), here.begin(), here.end());
    before += values[p];
  }
  return found;
}

namespace detail {
std::vector<WordRun> FindTargetRunsWide(const std::vector<int32_t>& values, int32_t target,
                                        RunFinder finder) {
  return FindRuns<uint64_t>(values, target, finder);
}
}  // namespace detail

}  // namespace tally
