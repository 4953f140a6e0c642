#pragma once
// The find bar at the bottom of a document window: text or value to find, every match
// highlighted (the visible part), "k of n", next and previous with wrap-around,
// replacing, and for a value the list of the runs found. The searching runs through a FindRunner; the bar never waits for it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "find/FindModel.h"
#include "find/FindSource.h"
#include "find/FindRunner.h"
#include "find/HighlightColors.h"
#include "tally/code_pages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tally::shell {

class ValueRunList;

class FindBar : public QWidget {
  Q_OBJECT

 public:
  // The bar of source's editor, which finds in source's document.
  explicit FindBar(FindSource& source, QWidget* parent = nullptr);
  ~FindBar() override;

  // Shows the bar (with the replacement field when replace is true), starting from the
  // selected text, or the word at the caret, and puts the focus in the find field.
  void Open(bool replace);
  // Hides the bar, takes its highlights away and gives the focus to the editor; the
  // selection stays.
  void Close();

  // Select the next or previous match; before the matches are in, the step waits for them.
  void FindNext();
  void FindPrevious();
  // Replaces the selected match and selects the next one; without a selected match,
  // selects the next one.
  void Replace();
  // Every match replaced in one undoable step.
  void ReplaceAll();

  // True when the bar holds something to find (Find next and Find previous can run).
  bool HasQuery() const;
  QString QueryText() const;
  void SetQueryText(const QString& text);
  void SetReplacement(const QString& text);
  void SetMatchCase(bool on);
  void SetWholeWords(bool on);

  // The matches of the last finished search (none while it runs), in document order.
  const std::vector<FoundRange>& Matches() const { return matches_; }
  // Whether a search for the current text is running or waiting.
  bool Searching() const { return searching_; }
  // The bar's line: "k of n", the wrap notice, or what went wrong.
  QString StatusText() const;

  // The results list of a search by value (hidden for a search by text).
  ValueRunList* RunList() const { return runList_; }

  // The colour of the highlights of a search for one target (value targets each have
  // their own).
  static QColor HighlightColor(int target) { return shell::HighlightColor(target); }

 signals:
  // The searching has finished and the matches stand (tests and benchmarks wait on it).
  void MatchesReady();
  // Enter (forward) or Shift+Enter in the bar: the window runs Find next or Find previous.
  void StepRequested(bool forward);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void QueryChanged();
  void StartSearch();
  void ContinueSnapshot();
  void OnFound(quint64 ticket, const FindOutcome& outcome);
  void DocumentChanged(int position, int removed, int added);
  void Step(bool forward);
  void SelectMatch(int index, bool wrapped, bool forward);
  void UpdateHighlights();
  void UpdateStatus();
  QString Replacement() const;
  // For a code page, a replacement that holds a character without a byte is refused,
  // with a notice; true then.
  bool ReplacementRefused();
  void SaveOptions();
  void LoadOptions();
  std::optional<FindQuery> CurrentQuery();

  // The value of the selection, for "=" alone (after the missing-rules check); nothing
  // without a selection.
  std::optional<int32_t> SelectionValue();

  FindSource& source_;
  QPlainTextEdit* editor_;
  QLineEdit* findField_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWords_;
  QLabel* status_;
  QWidget* replaceRow_;
  QLineEdit* replaceField_;
  QPushButton* replaceButton_;
  QPushButton* replaceAllButton_;
  ValueRunList* runList_;
  FindRunner* runner_;
  QTimer* restart_;
  // The document's text is copied for the search a slice per turn of the event loop, so
  // that copying a large document never holds up typing.
  QTimer* snapshotTurn_;
  std::optional<FindInput> snapshot_;
  int snapshotAt_ = 0;  // the position the next slice copies from

  std::vector<FoundRange> matches_;
  int maxLength_ = 0;
  int current_ = -1;
  quint64 ticket_ = 0;
  bool searching_ = false;
  std::optional<bool> pendingStep_;  // forward or not, waiting for the matches
  QString notice_;                   // wrap notice or failure, until the next change
  bool replacing_ = false;
};

}  // namespace tally::shell
