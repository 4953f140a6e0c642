/*
 * Keeps one 32-bit value and one stale bit per line, plus a sum and a stale count for each block
 * of kBlock lines. Range queries then read at most two partial blocks line by line and take whole
 * blocks from the block arrays. Splice and Set keep the first validBlocks_ blocks current as they
 * go. EnsureBlocks rebuilds the blocks from validBlocks_ on the next time a query needs them.
 * staleCount_ counts stale lines over the whole index, so queries return early when nothing is
 * stale.
 */
#include "document/LineValueIndex.h"

#include <algorithm>
#include <cassert>

namespace tally::shell {

void LineValueIndex::Reset(std::size_t lineCount) {
  values_.assign(lineCount, 0);
  stale_.assign(lineCount, true);
  staleCount_ = lineCount;
  // Zero valid blocks makes the next query rebuild every block from the fresh zeros.
  validBlocks_ = 0;
}

void LineValueIndex::Splice(std::size_t first, std::size_t removed, std::size_t added) {
  assert(first + removed <= values_.size());
  // The removed lines take their own stale bits out of the total, and every added line arrives
  // stale.
  for (std::size_t i = first; i < first + removed; ++i) staleCount_ -= stale_[i];
  staleCount_ += added;
  if (removed == added) {
    // Text changed within lines: the line numbers stay, so the blocks can follow.
    for (std::size_t i = first; i < first + added; ++i) {
      const std::size_t block = i / kBlock;
      // Only blocks that are already summed are adjusted. A zeroed line takes its old value out of
      // the block sum and, if it was fresh, adds one to the block's stale count.
      if (block < validBlocks_) {
        blockSum_[block] -= values_[i];
        blockStale_[block] += stale_[i] ? 0 : 1;
      }
      values_[i] = 0;
      stale_[i] = true;
    }
    return;
  }
  const auto at = static_cast<std::ptrdiff_t>(first);
  const auto removedEnd = static_cast<std::ptrdiff_t>(first + removed);
  values_.erase(values_.begin() + at, values_.begin() + removedEnd);
  stale_.erase(stale_.begin() + at, stale_.begin() + removedEnd);
  values_.insert(values_.begin() + at, added, 0u);
  stale_.insert(stale_.begin() + at, added, true);
  validBlocks_ = std::min(validBlocks_, first / kBlock);
}

void LineValueIndex::InvalidateAll() { Reset(values_.size()); }

void LineValueIndex::EnsureBlocks() const {
  const std::size_t blocks = BlockCount();
  if (validBlocks_ >= blocks && blockSum_.size() == blocks) return;
  blockSum_.resize(blocks);
  blockStale_.resize(blocks);
  for (std::size_t b = validBlocks_; b < blocks; ++b) {
    const std::size_t end = std::min(values_.size(), (b + 1) * kBlock);
    uint32_t sum = 0;
    uint32_t stale = 0;
    for (std::size_t i = b * kBlock; i < end; ++i) {
      sum += values_[i];
      stale += stale_[i] ? 1 : 0;
    }
    blockSum_[b] = sum;
    blockStale_[b] = stale;
  }
  validBlocks_ = blocks;
}

std::size_t LineValueIndex::StaleCount(std::size_t first, std::size_t last) const {
  assert(first <= last && last <= values_.size());
  if (staleCount_ == 0 || first == last) return 0;
  EnsureBlocks();
  std::size_t count = 0;
  std::size_t i = first;
  for (; i < last && i % kBlock != 0; ++i) count += stale_[i] ? 1 : 0;
  for (; i + kBlock <= last; i += kBlock) count += blockStale_[i / kBlock];
  for (; i < last; ++i) count += stale_[i] ? 1 : 0;
  return count;
}

std::size_t LineValueIndex::NextStale(std::size_t from) const {
  const std::size_t n = values_.size();
  if (staleCount_ == 0) return n;
  EnsureBlocks();
  std::size_t i = from;
  while (i < n) {
    // At a block's first line, a block with no stale lines is skipped whole.
    if (i % kBlock == 0 && blockStale_[i / kBlock] == 0) {
      i += kBlock;
      continue;
    }
    if (stale_[i]) return i;
    ++i;
  }
  return n;
}

void LineValueIndex::Set(std::size_t line, int32_t value) {
  // Values are kept unsigned so sums wrap modulo 2^32 without signed overflow: -1 is held as
  // 0xFFFFFFFF, and adding v - old to the block sum wraps to the right total.
  const auto v = static_cast<uint32_t>(value);
  const std::size_t block = line / kBlock;
  if (block < validBlocks_) {
    blockSum_[block] += v - values_[line];
    blockStale_[block] -= stale_[line] ? 1 : 0;
  }
  staleCount_ -= stale_[line] ? 1 : 0;
  values_[line] = v;
  stale_[line] = false;
}

int32_t LineValueIndex::Sum(std::size_t first, std::size_t last) const {
  assert(first <= last && last <= values_.size());
  if (first == last) return 0;
  EnsureBlocks();
  uint32_t sum = 0;
  std::size_t i = first;
  for (; i < last && i % kBlock != 0; ++i) sum += values_[i];
  for (; i + kBlock <= last; i += kBlock) sum += blockSum_[i / kBlock];
  for (; i < last; ++i) sum += values_[i];
  return static_cast<int32_t>(sum);
}

std::size_t LineValueIndex::MemoryBytes() const {
  // stale_ is a bit vector, so its capacity in bits is divided by eight.
  return values_.capacity() * sizeof(uint32_t) + stale_.capacity() / 8 +
         (blockSum_.capacity() + blockStale_.capacity()) * sizeof(uint32_t);
}

}  // namespace tally::shell
