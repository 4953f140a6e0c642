#pragma once
// The values of a document's lines by line number, each kept until its line changes or
// every value goes stale at once (another rule table), and the wrapped sum of any range
// of lines in logarithmic time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tally::shell {

class LineValueIndex {
 public:
  // lineCount lines, all stale.
  void Reset(std::size_t lineCount);
  // The lines [first, first + removed) are replaced by `added` stale lines.
  void Splice(std::size_t first, std::size_t removed, std::size_t added);
  // Every line stale, the line count kept.
  void InvalidateAll();

  std::size_t LineCount() const { return values_.size(); }
  bool IsStale(std::size_t line) const { return stale_[line] != 0; }
  // How many of the lines [first, last) are stale.
  std::size_t StaleCount(std::size_t first, std::size_t last) const;
  // The first stale line at or after `from`, or LineCount() when there is none.
  std::size_t NextStale(std::size_t from) const;
  void Set(std::size_t line, int32_t value);
  // Many Set calls follow: building the trees once afterwards is cheaper than following
  // each change.
  void ExpectManyChanges() { treesValid_ = false; }

  // The wrapped sum of the lines [first, last), none of which may be stale.
  int32_t Sum(std::size_t first, std::size_t last) const;

 private:
  // Fenwick trees over the values (wrapping at 32 bits) and over the stale marks; built
  // anew, lazily, once the line numbers have moved.
  void EnsureTrees() const;
  uint32_t ValuePrefix(std::size_t end) const;
  std::size_t StalePrefix(std::size_t end) const;

  std::vector<uint32_t> values_;
  std::vector<uint8_t> stale_;
  std::size_t staleCount_ = 0;
  mutable std::vector<uint32_t> valueTree_;
  mutable std::vector<uint32_t> staleTree_;
  mutable bool treesValid_ = false;
};

}  // namespace tally::shell
