#include "LineSorter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <string>

#include "platform/PlainEditor.h"
#include "tally/collation.h"
#include "tally/line_sort.h"

namespace tally::shell {

std::vector<QString> SortableLines(const platform::TPlainEditor& editor) {
  const QTextDocument* document = editor.document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  const bool rows = editor.WordWrap();
  std::vector<QString> lines;
  lines.reserve(static_cast<std::size_t>(document->blockCount()));
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // The last block is the empty end after a final line break, or an empty text.
    if (!block.next().isValid() && block.length() == 1) break;
    QString text = block.text();
    if (!rows) {
      lines.push_back(std::move(text));
      continue;
    }
    layout->blockBoundingRect(block);  // lays the block out at the editor's width if it is not
    const QTextLayout* shown = block.layout();
    if (shown->lineCount() == 0) {
      lines.push_back(std::move(text));
      continue;
    }
    for (int i = 0; i < shown->lineCount(); ++i) {
      const QTextLine row = shown->lineAt(i);
      lines.push_back(text.mid(row.textStart(), row.textLength()));
    }
  }
  return lines;
}

void SortEditorLines(platform::TPlainEditor& editor) {
  const std::vector<QString> lines = SortableLines(editor);
  if (lines.empty()) return;

  const Collation collation(editor.Encoding());
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  qsizetype length = 0;
  for (const QString& line : lines) {
    keys.push_back(collation.SortKey(
        std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                            static_cast<std::size_t>(line.size()))));
    length += line.size() + 1;
  }
  QString sorted;
  sorted.reserve(length);
  for (std::size_t i : QuicksortOrder(keys)) {
    sorted += lines[i];
    sorted += QLatin1Char('\n');
  }

  QTextCursor cursor(editor.document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(sorted);
  cursor.endEditBlock();
  editor.moveCursor(QTextCursor::Start);
}

}  // namespace tally::shell
