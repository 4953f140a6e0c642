#include "run_positions.h"

#include "tally/pipeline.h"

namespace tally {

std::vector<RunPosition> FindRunPositions(const std::vector<std::string_view>& lines,
                                          int32_t columnStart, const RuleTable& table,
                                          const std::vector<int32_t>& targets,
                                          const RunLimits& limits, std::size_t lineBreakBytes,
                                          ReportProgress* progress) {
  struct Positions final : RunSink {
    std::vector<RunPosition> list;
    bool Run(const RunRecord& r) override {
      list.push_back({r.firstWord, r.lastWord, r.begin, r.end, r.line, r.column, r.target});
      return true;
    }
  } positions;
  ForEachRun(lines, columnStart, table, targets, limits, positions, lineBreakBytes, progress);
  return std::move(positions.list);
}

}  // namespace tally
