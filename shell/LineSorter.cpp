#include "LineSorter.h"

#include <QAbstractTextDocumentLayout>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <string>
#include <vector>

#include "TextReplacement.h"
#include "platform/PlainEditor.h"
#include "tally/collation.h"
#include "tally/line_sort.h"

namespace tally::shell {

namespace {

// The lines of the editor's raw text, as views into it. The empty end after a final line
// break (or of an empty text) is no line.
std::vector<QStringView> DocumentLines(QStringView raw) {
  std::vector<QStringView> lines;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
    if (end < 0) break;
    lines.push_back(raw.sliced(start, end - start));
    start = end + 1;
  }
  if (start < raw.size()) lines.push_back(raw.sliced(start));
  return lines;
}

// The rows as the editor shows them with word wrap on.
std::vector<QStringView> DisplayedRows(const platform::TPlainEditor& editor, QStringView raw) {
  const QTextDocument* document = editor.document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  std::vector<QStringView> rows;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (!block.next().isValid() && block.length() == 1) break;
    const qsizetype start = block.position();
    layout->blockBoundingRect(block);  // lays the block out at the editor's width if it is not
    const QTextLayout* shown = block.layout();
    if (shown->lineCount() == 0) {
      rows.push_back(raw.sliced(start, block.length() - 1));
      continue;
    }
    for (int i = 0; i < shown->lineCount(); ++i) {
      const QTextLine row = shown->lineAt(i);
      rows.push_back(raw.sliced(start + row.textStart(), row.textLength()));
    }
  }
  return rows;
}

std::u16string_view Utf16(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

void SortEditorLines(platform::TPlainEditor& editor) {
  const QString raw = editor.RawText();
  const std::vector<QStringView> lines =
      editor.WordWrap() ? DisplayedRows(editor, raw) : DocumentLines(raw);
  if (lines.empty()) return;

  const Collation collation(editor.Encoding());
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (QStringView line : lines) keys.push_back(collation.SortKey(Utf16(line)));
  QString sorted;
  sorted.reserve(raw.size() + 1);
  for (std::size_t i : QuicksortOrder(keys)) {
    sorted += lines[i];
    sorted += QLatin1Char('\n');
  }

  ReplaceWholeText(*editor.document(), sorted);
  editor.moveCursor(QTextCursor::Start);
}

}  // namespace tally::shell
