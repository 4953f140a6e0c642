#pragma once
// The value of an editor's selection under the primary table, following the selection as
// it changes. Whole lines come from the document's cached line values.
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <cstdint>

#include "document/Document.h"

namespace tally::shell {

class TableSet;

class SelectionValueModel : public QObject {
  Q_OBJECT

 public:
  // Follows editor's selection, whose text is document's, valued under the "rules.txt" of
  // tables.
  SelectionValueModel(Document& document, QPlainTextEdit* editor, TableSet& tables);

  // TextValue of the selected text as the document's file holds it: in its encoding, every
  // line break as CR LF. Fails as TextValue fails.
  int32_t Value(const NamedTable& table);

  // Values the selection under "rules.txt" as it is now: emits ValueChanged, or
  // RulesMissing when there is no rules file. A failure to have the rules emits
  // RulesFailed and is thrown only the first time (PrimaryTable). Fails as TextValue
  // fails.
  void Update();

 signals:
  // Once for each new selection (Qt tells of a moved caret and a changed selection apart).
  void SelectionChanged();
  void ValueChanged(int32_t value);
  void RulesMissing();
  // Missing rules that a failure kept from being made were made now without a word.
  void RulesMadeLate();
  // No value, because the rules cannot be had.
  void RulesFailed();

 private:
  void FollowSelection();

  Document& document_;
  QPointer<QPlainTextEdit> editor_;
  TableSet& tables_;
  int anchor_ = 0;
  int position_ = 0;
  // While the document loads a new text, the caret moves with it; the view then puts it
  // at the start, or back where it was.
  bool loading_ = false;
};

}  // namespace tally::shell
