#pragma once
// The plain-text layout with each paragraph aligned by its own direction: Qt's plain-text
// layout aligns every line to the left, also a paragraph that runs right to left.
#include <QPlainTextDocumentLayout>

namespace tally::platform {

class DirectionalTextLayout : public QPlainTextDocumentLayout {
  Q_OBJECT

 public:
  // Also makes each paragraph take its direction from its first strong letter.
  explicit DirectionalTextLayout(QTextDocument* document);

  // Every view places, paints and hit-tests a block through its bounding rectangle, after
  // the block is laid out: the one moment to set its alignment, which Qt reads only when
  // it places the lines.
  QRectF blockBoundingRect(const QTextBlock& block) const override;
};

}  // namespace tally::platform
