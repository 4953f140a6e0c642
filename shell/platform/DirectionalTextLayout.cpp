#include "platform/DirectionalTextLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace tally::platform {

DirectionalTextLayout::DirectionalTextLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document) {
  QTextOption option = document->defaultTextOption();
  option.setTextDirection(Qt::LayoutDirectionAuto);
  document->setDefaultTextOption(option);
}

QRectF DirectionalTextLayout::blockBoundingRect(const QTextBlock& block) const {
  const QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
  QTextLayout* layout = block.layout();
  if (!layout) return rect;
  const Qt::Alignment wanted = block.textDirection() == Qt::RightToLeft
                                   ? Qt::AlignRight | Qt::AlignAbsolute
                                   : Qt::AlignLeft | Qt::AlignAbsolute;
  QTextOption option = layout->textOption();
  if ((option.alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) != wanted) {
    option.setAlignment(wanted);
    layout->setTextOption(option);
  }
  return rect;
}

}  // namespace tally::platform
