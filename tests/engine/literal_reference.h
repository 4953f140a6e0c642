#pragma once
// Word-for-word renderings of the valuation and rules ordering, slow on purpose: the fast
// engine code is checked against them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally::reference {

// Tries every key in table order at every position; empty keys are passed over.
int32_t LiteralTextValue(std::string_view text, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values);

// Orders rule lines by passes of adjacent exchanges on the rank (position of the first
// "=", 0 without one).
std::vector<std::string> LiteralOrderLines(std::vector<std::string> lines);

}  // namespace tally::reference
