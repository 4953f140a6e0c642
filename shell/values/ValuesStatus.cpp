/*
 * Four permanent labels in the status bar: caret position, words, the selection's value and the
 * document's value. The constructor makes them in that order, Show writes all four from one
 * StatusFacts, Clear empties them and Text joins those that show something.
 */
#include "values/ValuesStatus.h"

#include <QLabel>
#include <QStatusBar>

namespace tally::shell {

namespace {

QLabel* Field(QStatusBar* bar, const char* name) {
  auto* label = new QLabel(bar);
  label->setObjectName(QLatin1String(name));
  // Permanent widgets stand in the order they are added, so the labels read left to right as the
  // constructor makes them.
  bar->addPermanentWidget(label);
  return label;
}

}  // namespace

ValuesStatus::ValuesStatus(QStatusBar* bar)
    : QObject(bar),
      position_(Field(bar, "StatusPosition")),
      words_(Field(bar, "StatusWords")),
      selection_(Field(bar, "StatusSelection")),
      document_(Field(bar, "StatusDocument")) {}

void ValuesStatus::Show(const StatusFacts& facts) {
  position_->setText(QStringLiteral("Line %1, column %2").arg(facts.line).arg(facts.column));
  words_->setText(QStringLiteral("Words: %1").arg(facts.words));
  // Named after what was valued, so that it never reads as a selection the caption lacks.
  selection_->setText((facts.selected ? QStringLiteral("Selection: %1") : QStringLiteral("Word: %1"))
                          .arg(facts.selection));
  document_->setText(QStringLiteral("Document: %1").arg(facts.document));
}

void ValuesStatus::Clear() {
  for (QLabel* label : {position_, words_, selection_, document_}) label->clear();
}

QString ValuesStatus::Text() const {
  QStringList fields;
  // Empty labels are skipped, so after Clear the text is empty rather than a run of separators.
  for (QLabel* label : {position_, words_, selection_, document_})
    if (!label->text().isEmpty()) fields << label->text();
  return fields.join(QStringLiteral("  "));
}

}  // namespace tally::shell
