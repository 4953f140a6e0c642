#pragma once
// The progress dialog as the desktop shows it: a bar and Cancel, modal to the whole
// program, repainting the windows while the work goes on under it.
#include <QElapsedTimer>
#include <QProgressDialog>

#include "platform/Dialogs.h"

namespace tally::platform {

class QtProgressDialog final : public ProgressDialog {
 public:
  QtProgressDialog(const QString& caption, const QString& text);
  ~QtProgressDialog() override;
  bool Update(double done) override;

  // The steps of the bar.
  static constexpr int kSteps = 1000;

 private:
  QProgressDialog dialog_;
  QElapsedTimer sinceEvents_;
};

}  // namespace tally::platform
