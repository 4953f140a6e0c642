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
  // Starts ascend with the runs, ends only within each start: both ends of every run are
  // mapped in one pass over the bytes, in the order of their offsets.
  std::vector<std::size_t> order(runs.size() * 2);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto offsetOf = [&](std::size_t i) { return i % 2 ? runs[i / 2].end : runs[i / 2].begin; };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return offsetOf(a) < offsetOf(b); });
  std::vector<std::size_t> offsets(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) offsets[k] = offsetOf(order[k]);
  const std::vector<int> positions = EditorPositions(bytes, encoding, offsets);
  std::vector<FoundRange> found(runs.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    FoundRange& range = found[order[k] / 2];
    if (order[k] % 2)
      range.length = positions[k];  // the end, for now
    else
      range.start = positions[k];
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    found[i].length -= found[i].start;
    found[i].target = static_cast<int>(runs[i].target);
  }
  return found;
}

}  // namespace tally::shell
