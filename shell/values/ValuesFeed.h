#pragma once
// Keeps the values panel and the status bar showing the active document window: after
// every change of its text or selection, and while the values of a large document are
// still being computed, a little at a time so that typing never waits for them.
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <set>
#include <string>
#include <utility>

#include "document/Document.h"
#include "values/TableSet.h"
#include "values/ValuesPanel.h"
#include "values/UnvaluedStatus.h"
#include "values/ValuesStatus.h"

namespace tally::shell {

class ValuesFeed : public QObject {
  Q_OBJECT

 public:
  ValuesFeed(TableSet& tables, ValuesPanel* panel, ValuesStatus* status, QObject* parent);

  // The window whose document and selection are shown; nullptr for none.
  void Watch(Document* document, QPlainTextEdit* editor);
  // Where the letters without value under "rules.txt" are shown; nullptr for nowhere.
  void SetUnvaluedStatus(UnvaluedStatus* unvalued) { unvalued_ = unvalued; }
  // Shows the values as they are now; lines too many to value at once show as pending.
  void Refresh();
  // Takes in the tables being read, values stale lines until none is left and shows the
  // result; for the tests and the benchmarks, which cannot wait for the event loop.
  void FinishPending();

  // Most stale lines per table valued while the user waits; more are left to the timer.
  static constexpr std::size_t kLinesAtOnce = 4096;
  // Counting letters without value looks up each letter's properties: fewer lines a turn.
  static constexpr std::size_t kLinesCountedAtOnce = 1024;

 private:
  void FillSome();
  std::vector<ShownTable> Shown();
  void Forget();

  TableSet& tables_;
  QPointer<ValuesPanel> panel_;
  QPointer<ValuesStatus> status_;
  QPointer<UnvaluedStatus> unvalued_;
  QPointer<Document> document_;
  QPointer<QPlainTextEdit> editor_;
  QList<QMetaObject::Connection> watched_;
  QTimer soon_;
  QTimer filler_;
  // Tables whose values failed while filling in the background, by name and matcher,
  // until the text changes.
  std::set<std::pair<std::string, const void*>> failed_;
  // TableSet::Checks at the last refresh.
  std::uint64_t checksSeen_ = 0;
};

}  // namespace tally::shell
