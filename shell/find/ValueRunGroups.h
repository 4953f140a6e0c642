#pragma once
// The runs of a find by value as a list reads them: each distinct text once with its
// runs, and where each run starts as a line and a column. Built from the very runs the
// highlights show, so that the list and the highlights never disagree; a text is made
// from its words only when the list shows it.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "find/ValueFind.h"
#include "tally/search.h"

namespace tally::shell {

// "line:column"
QString LineColumnText(LineColumn at);

class ValueRunGroups {
 public:
  // The runs of document grouped by their text, which the groups take in place of runs'
  // starts; the groups stand in the order of their first runs.
  ValueRunGroups(std::vector<int32_t> targets, std::shared_ptr<const SearchedDocument> document,
                 ValueRuns& runs);

  // The values found, in the order asked.
  const std::vector<int32_t>& Targets() const { return targets_; }
  std::size_t Count() const { return texts_.size(); }
  // A group's text, its words one space apart, made when asked.
  QString Text(std::size_t group) const;
  // Which of the targets the text adds up to.
  int Target(std::size_t group) const { return targetOf_[group]; }
  // Indices into the runs, in document order.
  std::span<const int> Runs(std::size_t group) const {
    const auto from = static_cast<std::size_t>(bounds_[group]);
    return std::span<const int>(runs_).subspan(from,
                                               static_cast<std::size_t>(bounds_[group + 1]) - from);
  }
  // Where a run starts.
  LineColumn Start(int run) const { return starts_[static_cast<std::size_t>(run)]; }

 private:
  std::vector<int32_t> targets_;
  std::shared_ptr<const SearchedDocument> document_;
  std::vector<WordRun> texts_;  // each group's first run, whose words make its text
  std::vector<int> targetOf_;   // each group's target
  std::vector<int> runs_;       // every group's runs, group after group
  std::vector<int> bounds_;     // where each group's runs begin, and the end
  std::vector<LineColumn> starts_;
};

}  // namespace tally::shell
