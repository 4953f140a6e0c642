/*
 * Shows, in a permanent status-bar label, how many letters have no value under a table, for the
 * selection or, when the selection is empty, for the whole document. Show stores the document,
 * table and range; the list of letters is built only when the tooltip is asked for. Clear drops
 * that state.
 */
#include "values/UnvaluedStatus.h"

#include <QHelpEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolTip>

#include "document/Document.h"
#include "platform/DocumentCodec.h"

namespace tally::shell {

// Zero or less gives empty text, and Show then hides the field. For example, 1 gives "1 letter
// without value" and 3 gives "3 letters without value".
QString UnvaluedSummary(int count) {
  if (count <= 0) return {};
  return count == 1 ? QStringLiteral("1 letter without value")
                    : QStringLiteral("%1 letters without value").arg(count);
}

// At most kListed letters are listed. With kListed + 3 letters, the last line reads "and 3 more".
QString UnvaluedList(const std::vector<LetterCount>& letters) {
  QStringList lines;
  for (std::size_t i = 0; i < letters.size() && i < kListed; ++i)
    lines << QStringLiteral("%1: %2").arg(QString::fromUcs4(&letters[i].letter, 1)).arg(letters[i].count);
  if (letters.size() > kListed) lines << QStringLiteral("and %1 more").arg(letters.size() - kListed);
  return lines.join(QLatin1Char('\n'));
}

std::pair<int, int> UnvaluedRange(const Document& document, int start, int end) {
  if (start != end) return {start, end};
  // QTextDocument counts a final paragraph separator in characterCount, hence the -1.
  return {0, document.Text()->characterCount() - 1};
}

QString UnvaluedCell(Document& document, const NamedTable& table, int start, int end) {
  // The whole document needs no partial line: the kept counts of its lines are enough.
  if (start == end) return UnvaluedSummary(document.Values().TotalUnvalued(table));
  return UnvaluedSummary(document.Values().RangeUnvalued(table, start, end));
}

QString UnvaluedTip(const Document& document, const NamedTable& table, int start, int end) {
  const auto [from, to] = UnvaluedRange(document, start, end);
  // The range is encoded as the file holds it, so the letters are counted as the values count
  // them.
  const QString raw = document.Text()->toRawText().mid(from, to - from);
  const std::string bytes = platform::EncodeDocument(raw, document.Encoding());
  return UnvaluedList(UnvaluedLetters(table.table).Letters(bytes, document.Encoding()));
}

UnvaluedStatus::UnvaluedStatus(QStatusBar* bar) : QObject(bar), field_(new QLabel(bar)) {
  field_->setObjectName(QStringLiteral("StatusUnvalued"));
  field_->installEventFilter(this);
  bar->addPermanentWidget(field_);
  field_->hide();
}

// The text is made before any state is stored, so a throwing UnvaluedCell leaves the previous
// state as it was.
void UnvaluedStatus::Show(Document& document, const NamedTable& table, int start, int end) {
  const QString text = UnvaluedCell(document, table, start, end);
  document_ = &document;
  table_ = table;
  start_ = start;
  end_ = end;
  field_->setText(text);
  field_->setVisible(!text.isEmpty());
}

void UnvaluedStatus::Clear() {
  document_ = nullptr;
  table_.reset();
  field_->clear();
  field_->hide();
}

QString UnvaluedStatus::ToolTip() const {
  if (!document_ || !table_ || field_->text().isEmpty()) return {};
  return UnvaluedTip(*document_, *table_, start_, end_);
}

bool UnvaluedStatus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::ToolTip) {
    // Listing the letters walks the whole range once; only a user who asks pays for it.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToolTip(), field_);
    // Returning true consumes the event, so the label does not show a tooltip of its own as well.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tally::shell
