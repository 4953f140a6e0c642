#include "SelectionValue.h"

#include <QTextBlock>

#include "platform/DocumentCodec.h"
#include "tally/integer_text.h"
#include "tally/text_value.h"

namespace tally::shell {

SelectionValueModel::SelectionValueModel(QTextDocument* document) : document_(document) {
  index_.Reset(static_cast<std::size_t>(document->blockCount()));
  connect(document, &QTextDocument::contentsChange, this, &SelectionValueModel::FollowChange);
}

void SelectionValueModel::FollowChange(int position, int, int added) {
  // The changed text now lies in the blocks from the one at `position` to the one at its
  // end; before the change it took as many blocks less the blocks gained.
  const auto count = static_cast<std::size_t>(document_->blockCount());
  QTextBlock firstBlock = document_->findBlock(position);
  QTextBlock lastBlock = document_->findBlock(position + added);
  if (!lastBlock.isValid()) lastBlock = document_->lastBlock();
  if (!firstBlock.isValid()) {
    index_.Reset(count);
    return;
  }
  const auto first = static_cast<std::size_t>(firstBlock.blockNumber());
  const auto span = static_cast<std::size_t>(lastBlock.blockNumber()) - first + 1;
  const std::size_t before = index_.LineCount();
  if (span + before <= count || first + span + before - count > before) {
    index_.Reset(count);
    return;
  }
  index_.Splice(first, span + before - count, span);
}

int32_t SelectionValueModel::PieceValue(QStringView text) {
  platform::EncodeDocumentInto(text, encoding_, bytes_);
  return TextValue(bytes_, table_);
}

void SelectionValueModel::FillStale(std::size_t first, std::size_t last) {
  // A line's text costs a walk through the document's tree and a copy of its own; for
  // many lines one copy of the whole text is cheaper.
  constexpr std::size_t kManyLines = 2048;
  const std::size_t stale = index_.StaleCount(first, last);
  if (stale == 0) return;
  if (stale < kManyLines) {
    FillStaleByBlocks(first, last);
  } else {
    FillStaleFromRawText(first, last);
  }
}

void SelectionValueModel::FillStaleByBlocks(std::size_t first, std::size_t last) {
  std::size_t line = index_.NextStale(first);
  QTextBlock block = document_->findBlockByNumber(static_cast<int>(line));
  while (line < last) {
    index_.Set(line, PieceValue(block.text()));
    const std::size_t next = line + 1;
    if (next < last && index_.IsStale(next)) {
      block = block.next();
      line = next;
      continue;
    }
    line = index_.NextStale(next);
    if (line >= last) break;
    block = document_->findBlockByNumber(static_cast<int>(line));
  }
}

void SelectionValueModel::FillStaleFromRawText(std::size_t first, std::size_t last) {
  // Blocks are separated by U+2029 in the raw text, and hold none themselves.
  const QString raw = document_->toRawText();
  const QStringView text(raw);
  qsizetype at = document_->findBlockByNumber(static_cast<int>(first)).position();
  index_.ExpectManyChanges();
  for (std::size_t line = first; line < last; ++line) {
    qsizetype end = text.indexOf(QChar::ParagraphSeparator, at);
    if (end < 0) end = text.size();
    if (index_.IsStale(line)) index_.Set(line, PieceValue(text.mid(at, end - at)));
    at = end + 1;
  }
}

int32_t SelectionValueModel::Value(const QTextCursor& selection, const RuleTable& table,
                                   TextEncoding encoding) {
  const int start = selection.selectionStart();
  const int end = selection.selectionEnd();
  if (start == end) return 0;

  if (&table.Matcher() != &table_.Matcher() || encoding != encoding_) {
    table_ = table;
    encoding_ = encoding;
    index_.InvalidateAll();
  }
  const auto count = static_cast<std::size_t>(document_->blockCount());
  if (index_.LineCount() != count) index_.Reset(count);

  const QTextBlock firstBlock = document_->findBlock(start);
  const QTextBlock lastBlock = document_->findBlock(end);
  const QString firstText = firstBlock.text();
  const int from = start - firstBlock.position();
  if (firstBlock == lastBlock) return PieceValue(QStringView(firstText).mid(from, end - start));

  int32_t value = PieceValue(QStringView(firstText).mid(from));
  const auto middleFirst = static_cast<std::size_t>(firstBlock.blockNumber()) + 1;
  const auto middleLast = static_cast<std::size_t>(lastBlock.blockNumber());
  FillStale(middleFirst, middleLast);
  value = WrapAdd(value, index_.Sum(middleFirst, middleLast));
  const QString lastText = lastBlock.text();
  return WrapAdd(value, PieceValue(QStringView(lastText).left(end - lastBlock.position())));
}

}  // namespace tally::shell
