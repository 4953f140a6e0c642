/*
 * Tracks an editor's anchor and caret, signalling once for each real change, and values the
 * selection through the document's cached values under "rules.txt". Update takes the table through
 * PrimaryTable and turns its three outcomes into signals.
 */
#include "values/SelectionValue.h"

#include "values/RulesCheck.h"

namespace tally::shell {

SelectionValueModel::SelectionValueModel(Document& document, QPlainTextEdit* editor,
                                         TableSet& tables)
    : document_(document), editor_(editor), tables_(tables) {
  connect(editor, &QPlainTextEdit::selectionChanged, this, &SelectionValueModel::FollowSelection);
  connect(editor, &QPlainTextEdit::cursorPositionChanged, this,
          &SelectionValueModel::FollowSelection);
  // While a text loads, the caret moves with it; these moves are not followed as selections.
  connect(&document, &Document::TextLoading, this, [this] { loading_ = true; });
  connect(&document, &Document::TextLoaded, this, [this] { loading_ = false; });
}

void SelectionValueModel::FollowSelection() {
  if (loading_) return;
  const QTextCursor cursor = editor_->textCursor();
  // Both Qt signals fire for a single move, so an unchanged anchor and position emit nothing.
  if (cursor.anchor() == anchor_ && cursor.position() == position_) return;
  anchor_ = cursor.anchor();
  position_ = cursor.position();
  emit SelectionChanged();
}

int32_t SelectionValueModel::Value(const NamedTable& table) {
  const QTextCursor cursor = editor_->textCursor();
  return document_.Values().RangeValue(table, cursor.selectionStart(), cursor.selectionEnd());
}

void SelectionValueModel::Update() {
  std::optional<RuleTable> table = PrimaryTable(tables_, TableSet::Use::View, {
      .missing = [this] { emit RulesMissing(); },
      .madeLate = [this] { emit RulesMadeLate(); },
      .failed = [this] { emit RulesFailed(); },
  });
  // There is no table when the rules are missing or when the same failure is passed over; the
  // callbacks have already emitted the signal that applies.
  if (!table) return;
  emit ValueChanged(Value(NamedTable{kPrimaryTableName, std::move(*table)}));
}

}  // namespace tally::shell
