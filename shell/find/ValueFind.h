#pragma once
// Find by value: the runs of consecutive words that add up to a target, from the engine
// finder that Search for numeric uses, as editor ranges.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "find/FindModel.h"
#include "find/ValueRunGroups.h"
#include "tally/encoding.h"
#include "tally/rule_table.h"

namespace tally::shell {

// Every run (each occurrence, not each distinct text) of the document's bytes (the
// editor's text encoded, line breaks CR LF) whose value is one of targets, from the
// first word to the end of the last, with the index of its target; in document order,
// by first word, then by length. Fails as valuation fails; a set cancel flag ends it
// with nothing.
struct ValueRuns {
  std::vector<FoundRange> ranges;
  // For every range, its words as Search reads them (without what Ignore Columns leaves
  // out), in the document's bytes, joined by one space.
  std::vector<std::string> texts;
  // For every range, where it starts as a list shows it.
  std::vector<LineColumn> starts;
};
// The runs as FindValueRuns gives them, with their texts.
ValueRuns FindValueRunTexts(std::string_view bytes, TextEncoding encoding, int32_t columnStart,
                            const RuleTable& table, const std::vector<int32_t>& targets,
                            const std::atomic<bool>* cancel = nullptr);

std::vector<FoundRange> FindValueRuns(std::string_view bytes, TextEncoding encoding,
                                      int32_t columnStart, const RuleTable& table,
                                      const std::vector<int32_t>& targets,
                                      const std::atomic<bool>* cancel = nullptr);

}  // namespace tally::shell
