#pragma once
// The frame's status bar: line and column of the caret, the words selected, and the values
// of the selection (or of the word at the caret) and of the document under "rules.txt".
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace tally::shell {

struct StatusFacts {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in characters
  int words = 0;
  bool selected = false;  // false: `selection` is the value of the word at the caret
  QString selection;
  QString document;
};

class ValuesStatus : public QObject {
  Q_OBJECT

 public:
  explicit ValuesStatus(QStatusBar* bar);

  void Show(const StatusFacts& facts);
  // No document window.
  void Clear();

  QString Text() const;  // the fields as shown, separated by "  "

 private:
  QLabel* position_;
  QLabel* words_;
  QLabel* selection_;
  QLabel* document_;
};

}  // namespace tally::shell
