#include "LineSorter.h"

#include <QAbstractTextDocumentLayout>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <exception>
#include <string>
#include <thread>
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

// The collation keys of the lines. Most of the sort's time goes here, so a long text has
// its second half done on a thread of its own, with a collator of its own.
std::vector<std::string> SortKeys(const std::vector<QStringView>& lines, TextEncoding encoding) {
  std::vector<std::string> keys(lines.size());
  auto fill = [&](std::size_t from, std::size_t to) {
    const Collation collation(encoding);
    for (std::size_t i = from; i < to; ++i) keys[i] = collation.SortKey(Utf16(lines[i]));
  };
  constexpr std::size_t kLinesWorthAThread = 20'000;
  if (lines.size() < kLinesWorthAThread || std::thread::hardware_concurrency() < 2) {
    fill(0, lines.size());
    return keys;
  }
  const std::size_t half = lines.size() / 2;
  std::exception_ptr failure;
  std::thread second([&] {
    try {
      fill(half, lines.size());
    } catch (...) {
      failure = std::current_exception();
    }
  });
  try {
    fill(0, half);
  } catch (...) {
    second.join();
    throw;
  }
  second.join();
  if (failure) std::rethrow_exception(failure);
  return keys;
}

}  // namespace

void SortEditorLines(platform::TPlainEditor& editor) {
  const QString raw = editor.RawText();
  const std::vector<QStringView> lines =
      editor.WordWrap() ? DisplayedRows(editor, raw) : DocumentLines(raw);
  if (lines.empty()) return;

  const std::vector<std::string> keys = SortKeys(lines, editor.Encoding().Valued());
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
