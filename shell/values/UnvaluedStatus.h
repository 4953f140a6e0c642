#pragma once
// The status bar's count of the letters that the table of "rules.txt" leaves without value
// in the selection (or the whole document), and their list as its tooltip. Counted only
// when shown: the counts are kept per line with the document's values, and the list is
// made when the tooltip is asked for.
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "document/DocumentValues.h"
#include "tally/unvalued_letters.h"

class QLabel;
class QStatusBar;

namespace tally::shell {

class Document;

// "1 letter without value", "2 letters without value"; empty for none.
QString UnvaluedSummary(int count);
// The letters one a line, "LETTER: COUNT", the most frequent first; past kListed letters
// a last line says how many more there are.
QString UnvaluedList(const std::vector<LetterCount>& letters);
inline constexpr std::size_t kListed = 30;

// The characters a count is made for: the selection [start, end), or the whole document
// when nothing is selected.
std::pair<int, int> UnvaluedRange(const Document& document, int start, int end);
// The summary for that range under table, from the counts kept per line.
QString UnvaluedCell(Document& document, const NamedTable& table, int start, int end);
// The list of the letters of that range, for a tooltip; one walk over the range.
QString UnvaluedTip(const Document& document, const NamedTable& table, int start, int end);

class UnvaluedStatus : public QObject {
  Q_OBJECT

 public:
  explicit UnvaluedStatus(QStatusBar* bar);

  // The letters of the characters [start, end) of the document without value under table.
  void Show(Document& document, const NamedTable& table, int start, int end);
  void Clear();

  QLabel* Field() const { return field_; }
  // The tooltip's text as it would show now.
  QString ToolTip() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* field_;
  QPointer<Document> document_;
  std::optional<NamedTable> table_;
  int start_ = 0;
  int end_ = 0;
};

}  // namespace tally::shell
