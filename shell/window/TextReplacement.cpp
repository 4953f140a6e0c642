#include "window/TextReplacement.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>
#include <exception>
#include <utility>

namespace tally::shell {

namespace {

void PutText(QTextDocument& document, const QString& text) {
  QTextCursor cursor(&document);
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
}

// The document runs undo and redo with its own recording off, so what this item puts in
// leaves no records of its own. Typing before and after it refers to positions in exactly
// the texts it restores. Its first redo makes the new text, between taking out the old
// one and putting the new one in.
class WholeTextStep final : public QAbstractUndoItem {
 public:
  WholeTextStep(QTextDocument& document, QString before, std::function<QString()> makeAfter)
      : document_(document), before_(std::move(before)), makeAfter_(std::move(makeAfter)) {}

  void undo() override {
    if (applied_) PutText(document_, before_);
    applied_ = false;
  }
  void redo() override {
    if (makeAfter_) {
      QTextCursor cursor(&document_);
      cursor.select(QTextCursor::Document);
      cursor.removeSelectedText();
      try {
        after_ = makeAfter_();
      } catch (...) {
        failure_ = std::current_exception();
        after_ = before_;
      }
      makeAfter_ = nullptr;
      cursor.insertText(after_);
    } else {
      PutText(document_, after_);
    }
    applied_ = true;
  }

  std::exception_ptr Failure() const { return failure_; }

 private:
  QTextDocument& document_;
  const QString before_;
  QString after_;
  std::function<QString()> makeAfter_;
  std::exception_ptr failure_;
  bool applied_ = false;
};

}  // namespace

void ReplaceWholeText(QTextDocument& document, const QString& text) {
  ReplaceWholeText(document, document.toRawText(), [&text] { return text; });
}

void ReplaceWholeText(QTextDocument& document, const QString& current,
                      const std::function<QString()>& makeText) {
  if (!document.isUndoRedoEnabled()) {
    PutText(document, makeText());
    return;
  }
  // An appended item counts as done without being run: take it back (it has changed
  // nothing yet) and run it forward, inside the document's undo, where nothing records.
  auto* step = new WholeTextStep(document, current, makeText);
  document.appendUndoItem(step);
  document.undo();
  document.redo();
  if (step->Failure()) std::rethrow_exception(step->Failure());
}

}  // namespace tally::shell
