#include "find/ValueFind.h"

#include <algorithm>

#include "tally/pipeline.h"
#include "tally/report.h"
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

// The runs with their words joined as Search reads them, for the list of texts.
class RunsWithTexts final : public RunSink {
 public:
  RunsWithTexts(std::string_view bytes, TextEncoding encoding)
      : bytes_(bytes), encoding_(encoding) {}
  struct Placed {
    std::size_t begin, end, target;
  };
  std::vector<Placed> runs;
  std::vector<std::string> texts;
  std::vector<LineColumn> starts;
  bool Run(const RunRecord& r) override {
    runs.push_back({r.begin, r.end, r.target});
    r.Text(texts.emplace_back());
    starts.push_back(LineColumnAt(bytes_, encoding_, r.line, r.begin - r.column, r.begin));
    return true;
  }

 private:
  std::string_view bytes_;
  TextEncoding encoding_;
};

}  // namespace

ValueRuns FindValueRunTexts(std::string_view bytes, TextEncoding encoding, int32_t columnStart,
                            const RuleTable& table, const std::vector<int32_t>& targets,
                            const std::atomic<bool>* cancel) {
  const std::vector<std::string_view> lines = SplitLines(bytes);
  CancelFlag progress(cancel);
  RunsWithTexts document(bytes, encoding);
  try {
    ForEachRun(lines, columnStart, table, targets, {}, document, 2, &progress);
  } catch (const ReportCancelled&) {
    return {};
  }
  const auto& runs = document.runs;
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
  ValueRuns found;
  found.ranges.resize(runs.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    FoundRange& range = found.ranges[order[k] / 2];
    if (order[k] % 2)
      range.length = positions[k];  // the end, for now
    else
      range.start = positions[k];
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    found.ranges[i].length -= found.ranges[i].start;
    found.ranges[i].target = static_cast<int>(runs[i].target);
  }
  found.texts = std::move(document.texts);
  found.starts = std::move(document.starts);
  return found;
}

std::vector<FoundRange> FindValueRuns(std::string_view bytes, TextEncoding encoding,
                                      int32_t columnStart, const RuleTable& table,
                                      const std::vector<int32_t>& targets,
                                      const std::atomic<bool>* cancel) {
  return FindValueRunTexts(bytes, encoding, columnStart, table, targets, cancel).ranges;
}

}  // namespace tally::shell
