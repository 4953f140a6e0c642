#pragma once
// The values of a document's lines by line number, each kept until its line changes or
// every value goes stale at once (another rule table), and the wrapped sum of any range
// of lines. A line costs a little over four bytes: its value, a stale bit, and its share
// of the sums kept per block of lines.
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
  bool IsStale(std::size_t line) const { return stale_[line]; }
  // How many of the lines [first, last) are stale.
  std::size_t StaleCount(std::size_t first, std::size_t last) const;
  // The first stale line at or after `from`, or LineCount() when there is none.
  std::size_t NextStale(std::size_t from) const;
  void Set(std::size_t line, int32_t value);
  // Many Set calls follow: summing the blocks once afterwards is cheaper than following
  // each change.
  void ExpectManyChanges() { validBlocks_ = 0; }

  // The wrapped sum of the lines [first, last), none of which may be stale.
  int32_t Sum(std::size_t first, std::size_t last) const;

  // Bytes held, for the memory budget of the line values.
  std::size_t MemoryBytes() const;

 private:
  static constexpr std::size_t kBlock = 64;

  // The blocks' sums and stale counts from validBlocks_ on are made again when asked for:
  // a splice moves every line after it to another place in the blocks.
  void EnsureBlocks() const;
  std::size_t BlockCount() const { return (values_.size() + kBlock - 1) / kBlock; }

  std::vector<uint32_t> values_;
  std::vector<bool> stale_;
  std::size_t staleCount_ = 0;
  mutable std::vector<uint32_t> blockSum_;
  mutable std::vector<uint32_t> blockStale_;
  mutable std::size_t validBlocks_ = 0;
};

}  // namespace tally::shell
