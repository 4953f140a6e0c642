#include "platform/PlainEditor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/DocumentCodec.h"
#include "platform/PrimarySelection.h"

namespace tally::platform {

namespace {

// The characters a key press would insert, as QPlainTextEdit decides it.
int InsertedByKey(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return 1;
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  const QChar first = text.at(0);
  if (!first.isPrint() && first != QLatin1Char('\t')) return 0;
  return static_cast<int>(text.size());
}

// Sets flag while an event is handled.
class FlagWhile {
 public:
  FlagWhile(bool& flag, bool on) : flag_(flag), was_(flag) { flag_ = on; }
  ~FlagWhile() { flag_ = was_; }
  FlagWhile(const FlagWhile&) = delete;
  FlagWhile& operator=(const FlagWhile&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

TPlainEditor::TPlainEditor(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The selection stays visible while another window has the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
}

TPlainEditor::~TPlainEditor() {
  // The primary selection outlives the window, as a copied text does.
  if (primary_) primary_->Keep();
}

int TPlainEditor::TextLength() const { return document()->characterCount() - 1; }

QString TPlainEditor::RawText() const { return document()->toRawText(); }

bool TPlainEditor::WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

void TPlainEditor::SetWordWrap(bool on) {
  setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TPlainEditor::Room() const {
  const QTextCursor c = textCursor();
  const int selected = c.selectionEnd() - c.selectionStart();
  return textLimit_ - (TextLength() - selected);
}

bool TPlainEditor::TakesWhole(const QString& text) {
  if (!Encoding().IsCodePage()) return true;
  const std::optional<char32_t> refused = FirstUnwritable(text, Encoding());
  if (refused) emit Refused(*refused);
  return !refused;
}

void TPlainEditor::keyPressEvent(QKeyEvent* event) {
  const FlagWhile offering(offersPrimary_, !event->matches(QKeySequence::Copy) &&
                                            !event->matches(QKeySequence::Cut));
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ShiftModifier)) {
    // Shift+Return would insert U+2028, a line break on the screen that a document file
    // holds as no break (or, in Windows-1252, as '?'): a typed break is a line break.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), static_cast<ushort>(event->count()));
    keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  const int added = isReadOnly() ? 0 : InsertedByKey(event);
  if (added > 0 && (added > Room() || Representable(event->text(), Encoding()) != event->text())) {
    event->accept();
    QApplication::beep();
    TakesWhole(event->text());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// A drag starts only as the mouse moves: a click's data is the primary selection's.
void TPlainEditor::mousePressEvent(QMouseEvent* event) {
  const FlagWhile offering(offersPrimary_, true);
  QPlainTextEdit::mousePressEvent(event);
}

void TPlainEditor::mouseReleaseEvent(QMouseEvent* event) {
  const FlagWhile offering(offersPrimary_, true);
  QPlainTextEdit::mouseReleaseEvent(event);
}

void TPlainEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  const FlagWhile offering(offersPrimary_, true);
  QPlainTextEdit::mouseDoubleClickEvent(event);
}

QMimeData* TPlainEditor::createMimeDataFromSelection() const {
  if (!offersPrimary_) return QPlainTextEdit::createMimeDataFromSelection();
  auto* offer = new PrimarySelection(*const_cast<TPlainEditor*>(this));
  primary_ = offer;
  return offer;
}

void TPlainEditor::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (commit.isEmpty()) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent adjusted(event->preeditString(), event->attributes());
  if (!TakesWhole(commit))
    QApplication::beep();
  else if (commit.size() <= Room())
    adjusted.setCommitString(Representable(commit, Encoding()), event->replacementStart(),
                             event->replacementLength());
  else
    QApplication::beep();
  QPlainTextEdit::inputMethodEvent(&adjusted);
}

void TPlainEditor::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source || !source->hasText()) return;
  QString text = source->text();
  NormalizeLineBreaks(text);
  if (!TakesWhole(text)) return;
  text = Representable(text, Encoding());
  const int room = Room();
  if (text.size() > room) {
    if (room <= 0) {
      QApplication::beep();
      return;
    }
    text.truncate(room);
    if (text.back().isHighSurrogate()) text.chop(1);
  }
  QTextCursor cursor = textCursor();
  cursor.insertText(text);
  setTextCursor(cursor);
  ensureCursorVisible();
}

}  // namespace tally::platform
