#pragma once
// A report's work counted in units and told to its ReportProgress about a thousand times
// a part, so that counting costs the hot loops one addition and one comparison.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "tally/report.h"

namespace tally::detail {

class ProgressMeter {
 public:
  explicit ProgressMeter(ReportProgress* progress) : progress_(progress) {}

  // The next part of the work, units in all, takes the share done from where the last
  // part ended up to until.
  void Begin(uint64_t units, double until) {
    from_ = until_;
    until_ = until;
    units_ = std::max<uint64_t>(units, 1);
    step_ = std::max<uint64_t>(units_ / 1024, 1);
    done_ = 0;
    next_ = progress_ ? 0 : kNever;
    Tell();
  }

  void Advance(uint64_t units) {
    done_ += units;
    if (done_ >= next_) Tell();
  }

  // Sets the units done so far.
  void Reach(uint64_t done) {
    done_ = done;
    if (done_ >= next_) Tell();
  }

  // The next part of the work is done by a function that tells its own progress, from 0
  // to 1: what it tells takes the share from where the last part ended up to until. Null
  // when no one listens.
  ReportProgress* Handover(double until) {
    from_ = until_;
    until_ = until;
    if (!progress_) return nullptr;
    part_.meter = this;
    return &part_;
  }

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  struct Part final : ReportProgress {
    ProgressMeter* meter = nullptr;
    bool Continue(double done) override {
      return meter->progress_->Continue(meter->from_ + (meter->until_ - meter->from_) * done);
    }
  };

  void Tell() {
    if (!progress_) return;
    next_ = done_ + step_;
    const double part = static_cast<double>(std::min(done_, units_)) / static_cast<double>(units_);
    if (!progress_->Continue(from_ + (until_ - from_) * part)) throw ReportCancelled();
  }

  ReportProgress* progress_;
  double from_ = 0;
  double until_ = 0;
  uint64_t units_ = 1;
  uint64_t step_ = 1;
  uint64_t done_ = 0;
  uint64_t next_ = kNever;
  Part part_;
};

}  // namespace tally::detail
