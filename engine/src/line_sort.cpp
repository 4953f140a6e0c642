#include "tally/line_sort.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace tally {

namespace {

// An item being sorted carries the first eight bytes of its key, read as a big-endian
// number with zeros after a shorter key, so most comparisons never leave the array: two
// such numbers that differ are in the order of their keys.
struct Item {
  std::uint64_t prefix;
  std::size_t index;
};

std::uint64_t Prefix(std::string_view key) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, key.data(), key.size() < 8 ? key.size() : 8);
  std::uint64_t value = 0;
  for (unsigned char b : bytes) value = (value << 8) | b;
  return value;
}

}  // namespace

std::vector<std::size_t> QuicksortOrder(std::span<const std::string> keys) {
  std::vector<Item> items(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) items[i] = {Prefix(keys[i]), i};
  auto compare = [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    const int c = std::string_view(keys[a.index]).compare(keys[b.index]);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };

  // The ranges still to sort never overlap, so taking them from a stack of our own instead
  // of recursing gives the same result, without a call depth that grows with the input.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending;
  if (items.size() > 1) pending.emplace_back(0, static_cast<std::ptrdiff_t>(items.size()) - 1);
  while (!pending.empty()) {
    auto [l, r] = pending.back();
    pending.pop_back();
    std::ptrdiff_t i = 0;
    do {
      i = l;
      std::ptrdiff_t j = r;
      const Item pivot = items[(l + r) / 2];
      do {
        while (compare(items[i], pivot) < 0) ++i;
        while (compare(items[j], pivot) > 0) --j;
        if (i <= j) {
          std::swap(items[i], items[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (l < j) pending.emplace_back(l, j);
      l = i;
    } while (i < r);
  }

  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
  return order;
}

}  // namespace tally
