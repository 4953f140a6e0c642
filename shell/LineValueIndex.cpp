#include "LineValueIndex.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace tally::shell {

namespace {

// In place: tree[i] covers the elements (i & (i + 1)) .. i.
template <class T>
void BuildFenwick(std::vector<T>& tree) {
  const std::size_t n = tree.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t parent = i | (i + 1);
    if (parent < n) tree[parent] += tree[i];
  }
}

template <class T>
void AddFenwick(std::vector<T>& tree, std::size_t i, T delta) {
  for (; i < tree.size(); i |= i + 1) tree[i] += delta;
}

template <class T>
T PrefixFenwick(const std::vector<T>& tree, std::size_t end) {
  T sum = 0;
  for (std::size_t i = end; i > 0; i &= i - 1) sum += tree[i - 1];
  return sum;
}

}  // namespace

void LineValueIndex::Reset(std::size_t lineCount) {
  values_.assign(lineCount, 0);
  stale_.assign(lineCount, 1);
  staleCount_ = lineCount;
  treesValid_ = false;
}

void LineValueIndex::Splice(std::size_t first, std::size_t removed, std::size_t added) {
  assert(first + removed <= values_.size());
  for (std::size_t i = first; i < first + removed; ++i) staleCount_ -= stale_[i];
  staleCount_ += added;
  if (removed == added) {
    // Text changed within lines: the line numbers stay, so the trees can follow.
    for (std::size_t i = first; i < first + added; ++i) {
      if (treesValid_) {
        AddFenwick(valueTree_, i, 0u - values_[i]);
        if (!stale_[i]) AddFenwick(staleTree_, i, uint32_t{1});
      }
      values_[i] = 0;
      stale_[i] = 1;
    }
    return;
  }
  const auto at = static_cast<std::ptrdiff_t>(first);
  const auto removedEnd = static_cast<std::ptrdiff_t>(first + removed);
  values_.erase(values_.begin() + at, values_.begin() + removedEnd);
  stale_.erase(stale_.begin() + at, stale_.begin() + removedEnd);
  values_.insert(values_.begin() + at, added, 0u);
  stale_.insert(stale_.begin() + at, added, uint8_t{1});
  treesValid_ = false;
}

void LineValueIndex::InvalidateAll() { Reset(values_.size()); }

void LineValueIndex::EnsureTrees() const {
  if (treesValid_) return;
  valueTree_ = values_;
  BuildFenwick(valueTree_);
  staleTree_.assign(stale_.begin(), stale_.end());
  BuildFenwick(staleTree_);
  treesValid_ = true;
}

uint32_t LineValueIndex::ValuePrefix(std::size_t end) const {
  return PrefixFenwick(valueTree_, end);
}

std::size_t LineValueIndex::StalePrefix(std::size_t end) const {
  return PrefixFenwick(staleTree_, end);
}

std::size_t LineValueIndex::StaleCount(std::size_t first, std::size_t last) const {
  assert(first <= last && last <= values_.size());
  if (staleCount_ == 0 || first == last) return 0;
  EnsureTrees();
  return StalePrefix(last) - StalePrefix(first);
}

std::size_t LineValueIndex::NextStale(std::size_t from) const {
  const std::size_t n = values_.size();
  if (staleCount_ == 0 || from >= n) return n;
  if (stale_[from]) return from;
  EnsureTrees();
  const std::size_t before = StalePrefix(from + 1);
  if (before == staleCount_) return n;
  // The smallest end whose prefix holds before + 1 stale lines, by descent.
  std::size_t position = 0;
  std::size_t remaining = before + 1;
  for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
    const std::size_t next = position + step;
    if (next <= n && staleTree_[next - 1] < remaining) {
      position = next;
      remaining -= staleTree_[next - 1];
    }
  }
  return position;
}

void LineValueIndex::Set(std::size_t line, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  if (treesValid_) {
    AddFenwick(valueTree_, line, v - values_[line]);
    if (stale_[line]) AddFenwick(staleTree_, line, 0u - 1u);
  }
  staleCount_ -= stale_[line];
  values_[line] = v;
  stale_[line] = 0;
}

int32_t LineValueIndex::Sum(std::size_t first, std::size_t last) const {
  assert(first <= last && last <= values_.size());
  if (first == last) return 0;
  EnsureTrees();
  return static_cast<int32_t>(ValuePrefix(last) - ValuePrefix(first));
}

}  // namespace tally::shell
