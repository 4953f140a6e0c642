#pragma once
// The progress of a long report on the interface thread: nothing while the work is short;
// once it has run longer than the application's ProgressDelay, a progress dialog with
// Cancel, through which the windows repaint.
#include <QString>
#include <chrono>
#include <memory>

#include "platform/Dialogs.h"
#include "tally/report.h"

namespace tally::platform {

class ProgressWatch final : public ReportProgress {
 public:
  // The clock starts now; text is the dialog's.
  explicit ProgressWatch(QString text);

  bool Continue(double done) override;

 private:
  using Clock = std::chrono::steady_clock;
  QString text_;
  Clock::time_point showAt_;
  std::unique_ptr<ProgressDialog> dialog_;  // closes with the watch
};

}  // namespace tally::platform
