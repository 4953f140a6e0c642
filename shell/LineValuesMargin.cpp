#include "LineValuesMargin.h"

#include <QEvent>
#include <QPainter>
#include <QTextBlock>

#include "EditHost.h"
#include "SelectionValue.h"
#include "TableSet.h"
#include "ValueCells.h"
#include "platform/PlainEditor.h"

namespace tally::shell {

namespace {
constexpr int kPadding = 4;
}  // namespace

LineValuesMargin::LineValuesMargin(Document& document, platform::TPlainEditor* editor)
    : QWidget(editor), document_(document), editor_(editor) {
  setObjectName(QStringLiteral("LineValuesMargin"));
  editor->installEventFilter(this);
  connect(editor, &QPlainTextEdit::updateRequest, this, [this] { update(); });
  connect(&Host()->Tables(), &TableSet::TablesChanged, this, [this] { update(); });
  Place();
  show();
}

void LineValuesMargin::Place() {
  setFont(editor_->font());
  // Wide enough for the widest value, so that the text does not move as values change.
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 2 * kPadding;
  editor_->SetLeftMargin(width);
  const QRect content = editor_->contentsRect();
  setGeometry(content.left(), content.top(), width, content.height());
}

bool LineValuesMargin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
    Place();
  return QWidget::eventFilter(watched, event);
}

std::vector<LineValuesMargin::Line> LineValuesMargin::VisibleLines() const {
  std::vector<Line> lines;
  std::optional<RuleTable> rules;
  try {
    // As last checked: a paint reads no file.
    rules = Host()->Tables().Primary(TableSet::Use::View);
  } catch (const Error&) {
  }
  if (!rules || !editor_) return lines;
  const NamedTable table{kPrimaryTableName, std::move(*rules)};
  const int bottom = editor_->viewport()->height();
  for (QTextBlock block = editor_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
       block = block.next()) {
    const QRect at = editor_->cursorRect(QTextCursor(block));
    if (at.top() > bottom) break;
    if (!block.isVisible()) continue;
    lines.push_back({at.top(), at.height(), CellText([&] {
                       return document_.Values().LineValue(table, block.blockNumber());
                     })});
  }
  return lines;
}

QStringList LineValuesMargin::VisibleTexts() const {
  QStringList texts;
  for (const Line& line : VisibleLines()) texts << line.text;
  return texts;
}

void LineValuesMargin::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  for (const Line& line : VisibleLines())
    painter.drawText(QRect(0, line.top, width() - kPadding, line.height),
                     Qt::AlignRight | Qt::AlignVCenter, line.text);
}

}  // namespace tally::shell
