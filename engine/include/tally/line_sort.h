#pragma once
// The order in which Sort selection leaves the lines of a document.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tally {

// The items' positions in sorted order, by keys whose plain byte order is the comparison
// (Collation::SortKey), with this quicksort: for the range L..R, the pivot is a copy of
// the item at (L + R) / 2; I climbs from L past items below it and J falls from R past
// items above it, the two are exchanged and stepped on while I <= J; then L..J is sorted
// and the loop goes on with I..R. Items that compare equal all stay, in the order these
// steps leave them.
std::vector<std::size_t> QuicksortOrder(std::span<const std::string> keys);

}  // namespace tally
