#pragma once
// The pipeline's runs in order of first word kept as a list, each occurrence with where it
// stands in the document: the form the tests compare with the literal walk.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/search.h"

namespace tally {

struct RunPosition {
  std::size_t firstWord;  // indices among the document's non-empty words
  std::size_t lastWord;
  std::size_t begin;   // document offset of the run's first byte
  std::size_t end;     // document offset one past its last byte
  std::size_t line;    // 0-based line of the first word
  std::size_t column;  // 0-based byte offset of the first word in its line
  std::size_t target;  // index into the targets asked for
  std::size_t Words() const { return lastWord - firstWord + 1; }
  bool operator==(const RunPosition&) const = default;
};

// The runs of the document under table for every target, ordered by first word, then
// last word, then the targets' order, in lines joined by line breaks of lineBreakBytes
// bytes (2 for CR LF). progress may cancel (ReportCancelled).
std::vector<RunPosition> FindRunPositions(const std::vector<std::string_view>& lines,
                                          int32_t columnStart, const RuleTable& table,
                                          const std::vector<int32_t>& targets,
                                          const RunLimits& limits = {},
                                          std::size_t lineBreakBytes = 2,
                                          ReportProgress* progress = nullptr);

}  // namespace tally
