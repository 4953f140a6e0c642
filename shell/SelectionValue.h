#pragma once
// The value of an editor's selection, kept fast on large documents: no key can hold a line
// break, so a selection is worth the wrapped sum of its parts on each line. Whole lines
// come from a cache of line values that follows the document's changes; only the partial
// first and last lines are valued at each call.
#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <string>

#include "LineValueIndex.h"
#include "tally/encoding.h"
#include "tally/rule_table.h"

namespace tally::shell {

class SelectionValueModel : public QObject {
  Q_OBJECT

 public:
  explicit SelectionValueModel(QTextDocument* document);

  // TextValue of the selected text as the document's file holds it: in `encoding`, every
  // line break as CR LF. Fails as TextValue fails.
  int32_t Value(const QTextCursor& selection, const RuleTable& table, TextEncoding encoding);

 private:
  void FollowChange(int position, int removed, int added);
  // Values the stale lines among [first, last).
  void FillStale(std::size_t first, std::size_t last);
  void FillStaleByBlocks(std::size_t first, std::size_t last);
  void FillStaleFromRawText(std::size_t first, std::size_t last);
  int32_t PieceValue(QStringView text);

  QPointer<QTextDocument> document_;
  LineValueIndex index_;
  RuleTable table_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::string bytes_;
};

}  // namespace tally::shell
