#include "tally/line_sort.h"

#include <numeric>
#include <string_view>
#include <utility>

namespace tally {

std::vector<std::size_t> QuicksortOrder(std::span<const std::string> keys) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (order.size() < 2) return order;
  auto key = [&](std::ptrdiff_t position) -> std::string_view { return keys[order[position]]; };

  // The ranges still to sort never overlap, so taking them from a stack of our own instead
  // of recursing gives the same result, without a call depth that grows with the input.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending{
      {0, static_cast<std::ptrdiff_t>(order.size()) - 1}};
  while (!pending.empty()) {
    auto [l, r] = pending.back();
    pending.pop_back();
    std::ptrdiff_t i = 0;
    do {
      i = l;
      std::ptrdiff_t j = r;
      const std::string_view pivot = key((l + r) / 2);  // the keys never move, only positions
      do {
        while (key(i) < pivot) ++i;
        while (key(j) > pivot) --j;
        if (i <= j) {
          std::swap(order[i], order[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (l < j) pending.emplace_back(l, j);
      l = i;
    } while (i < r);
  }
  return order;
}

}  // namespace tally
