#include "ValueFind.h"

#include <algorithm>

#include "tally/report.h"
#include "tally/run_positions.h"
#include "tally/text_lines.h"

namespace tally::shell {

namespace {

class CancelFlag : public ReportProgress {
 public:
  explicit CancelFlag(const std::atomic<bool>* cancel) : cancel_(cancel) {}
  bool Continue(double) override { return !cancel_ || !cancel_->load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>* cancel_;
};

}  // namespace

std::vector<FoundRange> FindValueRuns(std::string_view bytes, TextEncoding encoding,
                                      int32_t columnStart, const RuleTable& table,
                                      const std::vector<int32_t>& targets,
                                      const std::atomic<bool>* cancel) {
  const std::vector<std::string_view> lines = SplitLines(bytes);
  CancelFlag progress(cancel);
  std::vector<RunPosition> runs;
  try {
    runs = FindRunPositions(lines, columnStart, table, targets, {}, 2, &progress);
  } catch (const ReportCancelled&) {
    return {};
  }
  // Starts ascend with the runs; ends ascend only within each start, so they are mapped
  // in an order of their own.
  std::vector<std::size_t> offsets(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) offsets[i] = runs[i].begin;
  const std::vector<int> starts = EditorPositions(bytes, encoding, offsets);
  std::vector<std::size_t> byEnd(runs.size());
  for (std::size_t i = 0; i < byEnd.size(); ++i) byEnd[i] = i;
  std::stable_sort(byEnd.begin(), byEnd.end(),
                   [&](std::size_t a, std::size_t b) { return runs[a].end < runs[b].end; });
  for (std::size_t i = 0; i < byEnd.size(); ++i) offsets[i] = runs[byEnd[i]].end;
  const std::vector<int> ends = EditorPositions(bytes, encoding, offsets);

  std::vector<FoundRange> found(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    found[i].start = starts[i];
    found[i].target = static_cast<int>(runs[i].target);
  }
  for (std::size_t k = 0; k < byEnd.size(); ++k)
    found[byEnd[k]].length = ends[k] - found[byEnd[k]].start;
  return found;
}

}  // namespace tally::shell
