#pragma once
// Search for numeric done word for word as described: a walk from every start that adds
// the words' values, and a look-up of every new entry in the report line by line.
// Quadratic and slow on purpose; the fast search is checked against it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tally/search.h"
#include "engine_testing.h"

namespace tally {
class Collation;
}

namespace tally::reference {

// The distinct runs in the order the walks from every start first find them.
// A walk ends after limits.maxWords words without a run; runs of fewer than
// limits.minWords words are walked past but not listed.
std::vector<WordRun> LiteralTargetRuns(const std::vector<int32_t>& values, int32_t target,
                                       const RunLimits& limits = {});

std::vector<std::string> LiteralSearchReport(
    const std::vector<std::string_view>& lines, int32_t columnStart, bool html,
    std::string_view fileName, const std::vector<std::string>& keys,
    const std::vector<std::string>& values, int32_t target, const Collation& collation,
    const RunLimits& limits = {}, WordRule rule = WordRule::kNone);

}  // namespace tally::reference
