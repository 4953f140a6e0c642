#pragma once
// The margin beside an editor's text with each line's value under "rules.txt",
// right-aligned. Only the lines in view are valued.
#include <QPointer>
#include <QWidget>

#include "Document.h"

namespace tally::platform {
class TPlainEditor;
}

namespace tally::shell {

class LineValuesMargin : public QWidget {
  Q_OBJECT

 public:
  // Takes its place at the editor's left; whoever removes it gives the room back.
  LineValuesMargin(Document& document, platform::TPlainEditor* editor);

  // The values of the lines in view, from the first, as the margin shows them.
  QStringList VisibleTexts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Line {
    int top;
    int height;
    QString text;
  };
  std::vector<Line> VisibleLines() const;
  void Place();

  Document& document_;
  QPointer<platform::TPlainEditor> editor_;
};

}  // namespace tally::shell
