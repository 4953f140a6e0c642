/*
 * Draws each visible line's value under the margin table, right-aligned, in a widget that sits
 * over the editor's left contents margin. The constructor reserves that room through Place and
 * repaints when the editor asks for an update, when a table changes or when the margin table is
 * chosen anew. Each paint asks MarginTable for the table as last checked, so painting reads no
 * file. Only the blocks from the top of the viewport down to its bottom edge are valued.
 * FillMarginTableMenu builds the menu that changes the choice through FrameValues, which then
 * signals every margin.
 */
#include "values/LineValuesMargin.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>

#include "values/TableSet.h"
#include "values/ValueCells.h"
#include "platform/Application.h"
#include "platform/PlainEditor.h"

namespace tally::shell {

namespace {
constexpr int kPadding = 4;
}  // namespace

// Shown always puts "rules.txt" first, so front() is that table when no shown table has the chosen
// name. The table is moved out of a local copy, so nothing that Tables() keeps is touched.
ShownTable MarginTable(FrameValues& values) {
  // As last checked: a paint reads no file.
  std::vector<ShownTable> shown = values.Tables().Shown();
  const QString& name = values.MarginTable();
  for (ShownTable& table : shown)
    if (table.name == name) return std::move(table);
  return std::move(shown.front());
}

// The menu is rebuilt from nothing on each call. The action group makes the checks exclusive, so
// only the current margin table is checked.
void FillMarginTableMenu(QMenu* menu, FrameValues& values) {
  menu->clear();
  auto* group = new QActionGroup(menu);
  const QString current = MarginTable(values).name;
  for (const ShownTable& table : values.Tables().Shown()) {
    QAction* item = menu->addAction(table.name);
    item->setCheckable(true);
    item->setChecked(table.name == current);
    group->addAction(item);
    // The name is copied into the lambda because the vector returned by Shown() is gone once the
    // loop ends. The FrameValues is captured by reference, so it must outlive the menu's actions.
    QObject::connect(item, &QAction::triggered, menu, [&values, name = table.name] {
      platform::Application().Guard([&] { values.SetMarginTable(name); });
    });
  }
}

LineValuesMargin::LineValuesMargin(Document& document, platform::TPlainEditor* editor,
                                   FrameValues& values)
    : QWidget(editor), document_(document), editor_(editor), values_(values) {
  setObjectName(QStringLiteral("LineValuesMargin"));
  // The filter lets Place refit the margin whenever the editor is resized or changes its font.
  editor->installEventFilter(this);
  connect(editor, &QPlainTextEdit::updateRequest, this, [this] { update(); });
  connect(&values.Tables(), &TableSet::TablesChanged, this, [this] { update(); });
  connect(&values, &FrameValues::MarginTableChanged, this, [this] { update(); });
  Place();
  show();
}

// The margin takes the editor's font so that its metrics match the text it stands beside. The
// width is measured on "-2147483648", the longest text an int32 value can have, which is 11
// characters. For example, with 7 px per character the width is 11 × 7 + 2 × 4 = 85.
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
  // The base result is returned, so the editor still handles its own resize and font events.
  return QWidget::eventFilter(watched, event);
}

// The walk starts at the block under viewport point (0,0). The list is empty when the margin table
// has no table (it is pending or unreadable) or when the editor is gone.
std::vector<LineValuesMargin::Line> LineValuesMargin::VisibleLines() const {
  std::vector<Line> lines;
  const std::optional<NamedTable> chosen = MarginTable(values_).table;
  if (!chosen || !editor_) return lines;
  const NamedTable& table = *chosen;
  const int bottom = editor_->viewport()->height();
  for (QTextBlock block = editor_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
       block = block.next()) {
    const QRect at = editor_->cursorRect(QTextCursor(block));
    // Blocks lie further down in order, so once one starts below the viewport no later block can
    // be in view. Hidden blocks are passed over without ending the walk.
    if (at.top() > bottom) break;
    if (!block.isVisible()) continue;
    lines.push_back({at.top(), at.height(), CellText([&] {
                       return document_.Values().LineValue(table, block.blockNumber());
                     })});
  }
  return lines;
}

// The values come from the same walk that a paint makes, so a test sees what is drawn.
QStringList LineValuesMargin::VisibleTexts() const {
  QStringList texts;
  for (const Line& line : VisibleLines()) texts << line.text;
  return texts;
}

QString LineValuesMargin::TipText() const {
  return QStringLiteral("Line values under %1").arg(MarginTable(values_).name);
}

bool LineValuesMargin::event(QEvent* event) {
  // Made when asked for: the choice of tables may have changed since any paint.
  if (event->type() == QEvent::ToolTip) setToolTip(TipText());
  return QWidget::event(event);
}

// The text rectangle stops kPadding short of the right edge. Each value is centred vertically in
// the height of its own line.
void LineValuesMargin::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  for (const Line& line : VisibleLines())
    painter.drawText(QRect(0, line.top, width() - kPadding, line.height),
                     Qt::AlignRight | Qt::AlignVCenter, line.text);
}

}  // namespace tally::shell
