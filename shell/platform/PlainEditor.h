#pragma once
// The document editor: a plain-text control with a text limit for typing and pasting,
// holding only what the document's encoding can write.
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <utility>

#include "tally/code_pages.h"

namespace tally::platform {

class PrimarySelection;

// The most characters that typing and pasting let a document hold.
inline constexpr int kTextLimit = 9'000'000;

class TPlainEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TPlainEditor(QWidget* parent = nullptr);
  ~TPlainEditor() override;

  // Characters in the text, each line break counted as one.
  int TextLength() const;
  int TextLimit() const { return textLimit_; }
  void SetTextLimit(int limit) { textLimit_ = limit; }

  // The text as the document holds it: NUL and every other character unchanged,
  // paragraph breaks as U+2029.
  QString RawText() const;

  // The encoding of the document's file, asked of the document each time. Typing a
  // character that it cannot hold does nothing; pasted text holds '?' in its place, as
  // the file would. A code page refuses typed, composed and pasted text that holds such a
  // character whole, and says so with Refused.
  DocumentEncoding Encoding() const { return encoding_ ? encoding_() : DocumentEncoding(); }
  void SetEncodingSource(std::function<DocumentEncoding()> encoding) {
    encoding_ = std::move(encoding);
  }

  // Room at the left of the text for a margin that another widget draws.
  void SetLeftMargin(int width) { setViewportMargins(width, 0, 0, 0); }

  bool WordWrap() const;
  // Word wrap on shows the vertical scroll bar only; off shows both.
  void SetWordWrap(bool on);

 signals:
  // Text holding character was not taken: the document's code page has no byte for it.
  void Refused(char32_t character);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  // A copy, a cut and a drag take the selection's text at once; the X primary selection
  // that a key or a click offers gets a PrimarySelection, which makes it only when asked.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // How many characters may still replace the current selection.
  int Room() const;
  // True when text may go in as it is; otherwise, for a code page, says which character
  // stops it.
  bool TakesWhole(const QString& text);

  int textLimit_ = kTextLimit;
  std::function<DocumentEncoding()> encoding_;
  // While a key or a click is handled, a selection made into data is the primary
  // selection's: the only other data made then is a copy's or a cut's, from their keys.
  bool offersPrimary_ = false;
  mutable QPointer<PrimarySelection> primary_;
};

}  // namespace tally::platform
