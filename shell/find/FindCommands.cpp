/*
 * Sets up finding in a document window and the jump from a Search result window back to its
 * source. AttachFindBar puts a FindBar under the editor. A ResultLink watches the result window's
 * editor for a double-click or a plain Enter, reads that line's words with ResultLineWords and
 * selects the first matching run in the source through SelectRunWithWords. The link has the result
 * sub-window as its QObject parent, and it watches both sub-windows with QPointers, so once either
 * window has closed, events pass through untouched.
 */
#include "find/FindCommands.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "document/Document.h"
#include "find/FindBar.h"
#include "find/FindModel.h"
#include "find/ValueFind.h"
#include "values/SelectionValue.h"
#include "platform/Application.h"
#include "platform/DocumentCodec.h"
#include "platform/PlainEditor.h"
#include "tally/integer_text.h"

namespace tally::shell {

FindBar* AttachFindBar(FindSource& window, QVBoxLayout* body) {
  auto* bar = new FindBar(window, body->parentWidget());
  body->addWidget(bar);
  return bar;
}

// Example for target 64: "<P>w1 w2  = 64</P>" loses its tags, then the suffix " = 64", leaving "w1
// w2 ", which splits into "w1" and "w2". A line without that exact suffix, or with another number,
// gives no words.
std::vector<std::string> ResultLineWords(std::string_view line, int32_t target) {
  constexpr std::string_view kOpen = "<P>", kClose = "</P>";
  if (line.starts_with(kOpen) && line.ends_with(kClose))
    line = line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size());
  const std::string suffix = " = " + DecimalText(target);
  if (!line.ends_with(suffix)) return {};
  line.remove_suffix(suffix.size());
  std::vector<std::string> words;
  while (!line.empty()) {
    const std::size_t space = line.find(' ');
    // A space at 0 comes from a run of spaces, so no empty word is kept; npos takes the rest as
    // the last word.
    if (space != 0) words.emplace_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return words;
}

bool SelectRunWithWords(FindSource& window, int32_t target,
                        const std::vector<std::string>& words) {
  // No words means nothing to look for, so the rule table is never asked for.
  if (words.empty()) return false;
  const std::optional<RuleTable> table = window.PrimaryTable();
  if (!table) return false;
  const std::optional<FoundRange> run = FirstRunWithWords(
      window.Doc().Bytes(), window.Doc().Encoding(), window.ColumnStart(), *table, target, words);
  if (!run) return false;
  QTextCursor cursor = window.TextEditor().textCursor();
  // Setting the start and then moving with KeepAnchor selects [start, start + length) with the
  // caret at the end.
  cursor.setPosition(run->start);
  cursor.setPosition(run->start + run->length, QTextCursor::KeepAnchor);
  window.TextEditor().setTextCursor(cursor);
  return true;
}

namespace {

class ResultLink : public QObject {
 public:
  ResultLink(FindSource& result, FindSource& source, int32_t target)
      : QObject(&result.SubWindow()),
        result_(&result),
        source_(&source),
        resultWindow_(&result.SubWindow()),
        sourceWindow_(&source.SubWindow()),
        target_(target) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter) &&
                       static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    // Only a double-click or an unmodified Return or Enter, with both windows still open, is
    // handled; every other event passes on.
    if ((!doubleClick && !enter) || !sourceWindow_ || !resultWindow_)
      return QObject::eventFilter(watched, event);
    // A double-click reaches the viewport before the caret moves to the line clicked.
    const QTextBlock block =
        doubleClick
            ? result_->TextEditor()
                  .cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint())
                  .block()
            : result_->TextEditor().textCursor().block();
    bool jumped = false;
    platform::Application().Guard([&] { jumped = Jump(block.text()); });
    // Enter stays an ordinary key where a line lists nothing to go to.
    return enter && jumped;
  }

 private:
  bool Jump(const QString& line) {
    // The line is encoded in the result document's encoding before its words are split out.
    const std::vector<std::string> words =
        ResultLineWords(platform::EncodeDocument(line, result_->Doc().Encoding()), target_);
    if (words.empty()) return false;
    if (!SelectRunWithWords(*source_, target_, words)) return false;
    // The source sub-window is made active before its editor takes the focus, so the jump lands in
    // the window that now shows the selection.
    if (QMdiArea* area = sourceWindow_->mdiArea()) area->setActiveSubWindow(sourceWindow_);
    source_->TextEditor().setFocus();
    return true;
  }

  // The sources live as long as their windows, which the pointers below watch.
  FindSource* result_;
  FindSource* source_;
  QPointer<QMdiSubWindow> resultWindow_;
  QPointer<QMdiSubWindow> sourceWindow_;
  int32_t target_;
};

}  // namespace

// The filter goes on the editor for key presses and on its viewport for mouse double-clicks.
void LinkSearchResult(FindSource& result, FindSource& source, int32_t target) {
  auto* link = new ResultLink(result, source, target);
  result.TextEditor().installEventFilter(link);
  result.TextEditor().viewport()->installEventFilter(link);
}

}  // namespace tally::shell
