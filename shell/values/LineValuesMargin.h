#pragma once
// The margin beside an editor's text with each line's value under the table chosen in
// Options, Line values table ("rules.txt" at first), right-aligned. Only the lines in
// view are valued.
#include <QPointer>
#include <QWidget>

#include "document/Document.h"
#include "values/FrameValues.h"
#include "values/TableSet.h"

class QMenu;

namespace tally::platform {
class TPlainEditor;
}

namespace tally::shell {

// The margins' table: the shown table (TableSet::Shown) of the chosen name, or "rules.txt"
// when that one is no longer shown.
ShownTable MarginTable(FrameValues& values);
// The names of the shown tables, the margins' checked; choosing one makes it theirs.
void FillMarginTableMenu(QMenu* menu, FrameValues& values);

class LineValuesMargin : public QWidget {
  Q_OBJECT

 public:
  // Takes its place at the editor's left; whoever removes it gives the room back.
  LineValuesMargin(Document& document, platform::TPlainEditor* editor, FrameValues& values);

  // The values of the lines in view, from the first, as the margin shows them.
  QStringList VisibleTexts() const;
  // Its tip: which table it values under.
  QString TipText() const;

 protected:
  bool event(QEvent* event) override;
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
  FrameValues& values_;
};

}  // namespace tally::shell
