#include "find/FindRunner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <string>
#include <string_view>

#include "find/ValueFind.h"
#include "platform/DocumentCodec.h"
#include "tally/error.h"

namespace tally::shell {

FindOutcome FindAll(const FindInput& input, const std::atomic<bool>& cancel) {
  FindOutcome outcome;
  try {
    if (!input.query.byValue) {
      outcome.matches = FindTextMatches(input.text, input.query.text, input.options, &cancel);
    } else if (input.table && !input.query.targets.empty()) {
      // The list makes runs' texts from the document's words when it shows them, so the
      // bytes stay with it.
      auto document = std::make_shared<const SearchedDocument>(
          input.bytes ? *input.bytes : platform::EncodeDocument(input.text, input.encoding),
          input.encoding, input.columnStart);
      if (cancel.load()) return outcome;
      ValueRuns runs = FindValueRunsIn(*document, *input.table, input.query.targets, &cancel);
      if (cancel.load()) return outcome;
      outcome.runGroups =
          std::make_shared<const ValueRunGroups>(input.query.targets, std::move(document), runs);
      outcome.matches = std::move(runs.ranges);
    }
  } catch (...) {
    outcome.matches.clear();
    outcome.error = QString::fromStdString(FailureMessage(std::current_exception()));
  }
  return outcome;
}

struct FindRunner::Job {
  FindInput input;
  quint64 ticket = 0;
  // Shared with the worker, which may outlive the runner.
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

FindRunner::FindRunner(QObject* parent) : QObject(parent) {}

FindRunner::~FindRunner() { Cancel(); }

void FindRunner::Start(FindInput input, quint64 ticket) {
  auto job = std::make_shared<Job>();
  job->input = std::move(input);
  job->ticket = ticket;
  waiting_ = std::move(job);
  if (running_) {
    // At most one search runs: the next starts when the cancelled one has stopped, so
    // fast typing never piles searches up on the pool.
    running_->cancel->store(true);
    return;
  }
  Launch();
}

void FindRunner::Cancel() {
  waiting_.reset();
  if (running_) running_->cancel->store(true);
}

void FindRunner::Launch() {
  running_ = std::move(waiting_);
  waiting_.reset();
  if (!running_) return;
  std::shared_ptr<Job> job = running_;
  auto* watcher = new QFutureWatcher<FindOutcome>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job] {
    watcher->deleteLater();
    if (running_ != job) return;
    running_.reset();
    if (!job->cancel->load()) emit Found(job->ticket, watcher->result());
    Launch();
  });
  const std::shared_ptr<std::atomic<bool>> cancel = job->cancel;
  watcher->setFuture(QtConcurrent::run([input = job->input, cancel] {
    if (cancel->load()) return FindOutcome{};
    return FindAll(input, *cancel);
  }));
}

}  // namespace tally::shell
