#pragma once
// Word-for-word renderings of the valuation and rules ordering, slow on purpose: the fast
// engine code is checked against them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tally/rule_table.h"

namespace tally::reference {

// Tries every key in table order at every position; empty keys are passed over.
int32_t LiteralTextValue(std::string_view text, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values);

// A word's value under a word rule: the values of the keys the literal walk matches in
// it, one after the other, shaped as the rule says; 0 when none matched.
int32_t LiteralWordValue(std::string_view word, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values, WordRule rule);

// A text's value under a word rule: the sum of its words' values, a word being each
// longest run of bytes that are neither blanks (0-32) nor ASCII punctuation. Without a
// rule, LiteralTextValue.
int32_t LiteralTextValue(std::string_view text, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values, WordRule rule);

// Orders rule lines by passes of adjacent exchanges on the rank (position of the first
// "=", 0 without one).
std::vector<std::string> LiteralOrderLines(std::vector<std::string> lines);

}  // namespace tally::reference
