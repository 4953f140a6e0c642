#pragma once
// Finding all matches off the interface thread: one search at a time, a newer request
// cancels the running one, results come back by a queued signal, and the interface
// thread never waits for a search.
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "find/FindModel.h"
#include "find/ValueRunGroups.h"
#include "tally/encoding.h"
#include "tally/rule_table.h"

template <typename T>
class QFutureWatcher;

namespace tally::shell {

// Everything a search reads, taken at one moment on the interface thread.
struct FindInput {
  QString text;  // the editor's raw text
  // For a search by value, the document's bytes in encoding, when the window had them at
  // hand; the text is then left empty.
  std::optional<std::string> bytes;
  TextEncoding encoding = TextEncoding::Utf8;
  FindQuery query;
  FindOptions options;
  std::optional<RuleTable> table;  // for a search by value
  int32_t columnStart = 0;
};

// The matches in document order, or the message of the failure that ended the search
// (a rule whose value text is no number fails when it is matched, as in the reports).
struct FindOutcome {
  std::vector<FoundRange> matches;
  QString error;
  // For a search by value: the same matches grouped by their text.
  std::shared_ptr<const ValueRunGroups> runGroups;
};

// The matches of input; a set cancel flag may end it early (the answer then counts for
// nothing). Runs on any thread.
FindOutcome FindAll(const FindInput& input, const std::atomic<bool>& cancel);

class FindRunner : public QObject {
  Q_OBJECT

 public:
  explicit FindRunner(QObject* parent = nullptr);
  ~FindRunner() override;

  // Starts a search for input, tagged with ticket; a running one is cancelled and its
  // answer dropped.
  void Start(FindInput input, quint64 ticket);
  // Drops the running search's answer and any search waiting to start.
  void Cancel();
  bool Busy() const { return running_ != nullptr; }

 signals:
  void Found(quint64 ticket, const tally::shell::FindOutcome& outcome);

 private:
  struct Job;
  void Launch();

  std::shared_ptr<Job> running_;
  std::shared_ptr<Job> waiting_;
};

}  // namespace tally::shell
