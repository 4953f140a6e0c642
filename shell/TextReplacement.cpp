#include "TextReplacement.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>

namespace tally::shell {

namespace {

void PutText(QTextDocument& document, const QString& text) {
  QTextCursor cursor(&document);
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
}

// The document runs undo and redo with its own recording off, so what this item puts in
// leaves no records of its own. Typing before and after it refers to positions in exactly
// the texts it restores.
class WholeTextStep final : public QAbstractUndoItem {
 public:
  WholeTextStep(QTextDocument& document, QString before, QString after)
      : document_(document), before_(std::move(before)), after_(std::move(after)) {}

  void undo() override {
    if (applied_) PutText(document_, before_);
    applied_ = false;
  }
  void redo() override {
    PutText(document_, after_);
    applied_ = true;
  }

 private:
  QTextDocument& document_;
  const QString before_;
  const QString after_;
  bool applied_ = false;
};

}  // namespace

void ReplaceWholeText(QTextDocument& document, const QString& text) {
  if (!document.isUndoRedoEnabled()) {
    PutText(document, text);
    return;
  }
  // An appended item counts as done without being run: take it back (it has changed
  // nothing yet) and run it forward, inside the document's undo, where nothing records.
  document.appendUndoItem(new WholeTextStep(document, document.toRawText(), text));
  document.undo();
  document.redo();
}

}  // namespace tally::shell
