#include "platform/ProgressWatch.h"

#include "platform/Application.h"

namespace tally::platform {

ProgressWatch::ProgressWatch(QString text)
    : text_(std::move(text)), showAt_(Clock::now() + Application().ProgressDelay) {}

bool ProgressWatch::Continue(double done) {
  if (!dialog_) {
    if (Clock::now() < showAt_) return true;
    dialog_ = Application().dialogs().ShowProgress(Application().Title, text_);
  }
  return dialog_->Update(done);
}

}  // namespace tally::platform
