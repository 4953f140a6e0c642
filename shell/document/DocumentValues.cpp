#include "document/DocumentValues.h"

#include <QTextBlock>
#include <algorithm>

#include "document/TextMeasures.h"
#include "platform/DocumentCodec.h"
#include "tally/integer_text.h"
#include "tally/text_value.h"

namespace tally::shell {

DocumentValues::DocumentValues(QTextDocument* text)
    : text_(text), lineCount_(static_cast<std::size_t>(text->blockCount())) {
  connect(text, &QTextDocument::contentsChange, this, &DocumentValues::FollowChange);
  rawRelease_.setSingleShot(true);
  rawRelease_.setInterval(1000);
  connect(&rawRelease_, &QTimer::timeout, this, [this] {
    rawValid_ = false;
    raw_ = QString();
  });
}

const QString& DocumentValues::RawText() {
  if (!rawValid_) {
    raw_ = text_->toRawText();
    rawValid_ = true;
  }
  rawRelease_.start();
  return raw_;
}

const TextMirror& DocumentValues::Mirror() {
  if (!mirror_.InStep() || mirror_.LineCount() != static_cast<std::size_t>(text_->blockCount()))
    mirror_.Make(RawText(), encoding_);
  return mirror_;
}

std::string DocumentValues::Bytes() {
  if (Mirror().InStep()) return mirror_.Bytes();
  return platform::EncodeDocument(RawText(), encoding_);
}

void DocumentValues::SetEncoding(TextEncoding encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  mirror_.Drop();
  for (auto& slot : slots_) slot->index.InvalidateAll();
}

DocumentValues::Slot& DocumentValues::Fitted(Slot& slot) {
  const auto count = static_cast<std::size_t>(text_->blockCount());
  if (slot.index.LineCount() != count) slot.index.Reset(count);
  return slot;
}

DocumentValues::Slot& DocumentValues::SlotFor(const NamedTable& table, bool unvalued) {
  auto letters = [&] {
    return unvalued ? std::make_shared<const UnvaluedLetters>(table.table) : nullptr;
  };
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& slot) {
    return slot->name == table.name && static_cast<bool>(slot->unvalued) == unvalued;
  });
  if (it == slots_.end()) {
    slots_.push_back(std::make_unique<Slot>(Slot{table.name, table.table, {}, letters()}));
    return Fitted(*slots_.back());
  }
  Slot& slot = **it;
  // A rules file that changed on disk compiles to another matcher.
  if (&table.table.Matcher() != &slot.table.Matcher()) {
    slot.table = table.table;
    slot.unvalued = letters();
    slot.index.InvalidateAll();
  }
  return Fitted(slot);
}

DocumentValues::Slot& DocumentValues::WordSlot() {
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [&](const auto& slot) { return slot->name.empty(); });
  if (it != slots_.end()) return Fitted(**it);
  slots_.push_back(std::make_unique<Slot>(Slot{{}, RuleTable(), {}, nullptr}));
  return Fitted(*slots_.back());
}

void DocumentValues::KeepOnly(const std::vector<std::string>& names) {
  std::erase_if(slots_, [&](const auto& slot) {
    return !slot->name.empty() && std::find(names.begin(), names.end(), slot->name) == names.end();
  });
}

std::size_t DocumentValues::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const auto& slot : slots_) bytes += slot->index.MemoryBytes();
  return bytes;
}

void DocumentValues::FollowChange(int position, int, int added) {
  rawValid_ = false;
  raw_ = QString();
  // The changed text now lies in the blocks from the one at `position` to the one at its
  // end; before the change it took as many blocks less the blocks gained.
  const auto count = static_cast<std::size_t>(text_->blockCount());
  const std::size_t before = lineCount_;
  lineCount_ = count;
  QTextBlock firstBlock = text_->findBlock(position);
  QTextBlock lastBlock = text_->findBlock(position + added);
  if (!lastBlock.isValid()) lastBlock = text_->lastBlock();
  const auto first = static_cast<std::size_t>(firstBlock.blockNumber());
  const auto span = static_cast<std::size_t>(lastBlock.blockNumber()) - first + 1;
  const bool followable = firstBlock.isValid() && span + before > count &&
                          first + span + before - count <= before;
  if (followable && mirror_.LineCount() == before) {
    mirror_.Splice(span + before - count, firstBlock, span);
  } else {
    mirror_.Drop();
  }
  for (auto& slot : slots_) {
    if (!followable || slot->index.LineCount() != before) {
      slot->index.Reset(count);
    } else {
      slot->index.Splice(first, span + before - count, span);
    }
  }
}

int32_t DocumentValues::BytesValue(const Slot& slot, std::string_view bytes) const {
  if (slot.unvalued) return static_cast<int32_t>(slot.unvalued->Count(bytes, encoding_));
  return TextValue(bytes, slot.table);
}

int32_t DocumentValues::PieceValue(const Slot& slot, QStringView text) {
  if (slot.name.empty()) return CountWords(text);
  platform::EncodeDocumentInto(text, encoding_, bytes_);
  return BytesValue(slot, bytes_);
}

void DocumentValues::FillStale(Slot& slot, std::size_t first, std::size_t last) {
  // A line's text costs a walk through the document's tree and a copy of its own; the
  // lines kept in step cost neither, and for many lines one copy of the whole text to make
  // them is cheaper. Word counts are made of the text itself.
  const std::size_t stale = slot.index.StaleCount(first, last);
  if (stale == 0) return;
  if (!slot.name.empty() && (mirror_.InStep() || stale >= kManyLines) && Mirror().InStep()) {
    FillStaleFromMirror(slot, first, last, stale);
  } else if (stale < kManyLines) {
    FillStaleByBlocks(slot, first, last);
  } else {
    FillStaleFromRawText(slot, first, last);
  }
}

void DocumentValues::FillStaleFromMirror(Slot& slot, std::size_t first, std::size_t last,
                                         std::size_t stale) {
  const TextMirror& mirror = Mirror();
  LineValueIndex& index = slot.index;
  if (stale >= kManyLines) {
    index.ExpectManyChanges();
    std::size_t offset = mirror.Offset(first);
    for (std::size_t line = first; line < last; ++line) {
      if (index.IsStale(line)) index.Set(line, BytesValue(slot, mirror.LineAt(offset, line)));
      offset += mirror.Length(line);
    }
    return;
  }
  std::size_t line = index.NextStale(first);
  std::size_t at = line;
  std::size_t offset = line < last ? mirror.Offset(line) : 0;
  while (line < last) {
    // Near lines are reached by their lengths, far ones through the sums of blocks.
    if (line - at > 256) {
      offset = mirror.Offset(line);
    } else {
      for (; at < line; ++at) offset += mirror.Length(at);
    }
    at = line;
    index.Set(line, BytesValue(slot, mirror.LineAt(offset, line)));
    line = index.NextStale(line + 1);
  }
}

void DocumentValues::FillStaleByBlocks(Slot& slot, std::size_t first, std::size_t last) {
  LineValueIndex& index = slot.index;
  std::size_t line = index.NextStale(first);
  if (line >= last) return;
  QTextBlock block = text_->findBlockByNumber(static_cast<int>(line));
  while (line < last) {
    index.Set(line, PieceValue(slot, block.text()));
    const std::size_t next = line + 1;
    if (next < last && index.IsStale(next)) {
      block = block.next();
      line = next;
      continue;
    }
    line = index.NextStale(next);
    if (line >= last) break;
    block = text_->findBlockByNumber(static_cast<int>(line));
  }
}

void DocumentValues::FillStaleFromRawText(Slot& slot, std::size_t first, std::size_t last) {
  // Blocks are separated by U+2029 in the raw text, and hold none themselves.
  LineValueIndex& index = slot.index;
  const QStringView text(RawText());
  qsizetype at = text_->findBlockByNumber(static_cast<int>(first)).position();
  index.ExpectManyChanges();
  for (std::size_t line = first; line < last; ++line) {
    qsizetype end = text.indexOf(QChar::ParagraphSeparator, at);
    if (end < 0) end = text.size();
    if (index.IsStale(line)) index.Set(line, PieceValue(slot, text.mid(at, end - at)));
    at = end + 1;
  }
}

int32_t DocumentValues::RangeValue(const NamedTable& table, int start, int end) {
  if (start >= end) return 0;
  return RangeOf(SlotFor(table), start, end);
}

int DocumentValues::RangeUnvalued(const NamedTable& table, int start, int end) {
  if (start >= end) return 0;
  return RangeOf(SlotFor(table, true), start, end);
}

int DocumentValues::TotalUnvalued(const NamedTable& table) {
  Slot& slot = SlotFor(table, true);
  const std::size_t count = slot.index.LineCount();
  FillStale(slot, 0, count);
  return slot.index.Sum(0, count);
}

int DocumentValues::RangeWords(int start, int end) {
  if (start >= end) return 0;
  return RangeOf(WordSlot(), start, end);
}

int32_t DocumentValues::RangeOf(Slot& slot, int start, int end) {
  const QTextBlock firstBlock = text_->findBlock(start);
  const QTextBlock lastBlock = text_->findBlock(end);
  const QString firstText = firstBlock.text();
  const int from = start - firstBlock.position();
  if (firstBlock == lastBlock)
    return PieceValue(slot, QStringView(firstText).mid(from, end - start));

  int32_t value = PieceValue(slot, QStringView(firstText).mid(from));
  const auto middleFirst = static_cast<std::size_t>(firstBlock.blockNumber()) + 1;
  const auto middleLast = static_cast<std::size_t>(lastBlock.blockNumber());
  FillStale(slot, middleFirst, middleLast);
  value = WrapAdd(value, slot.index.Sum(middleFirst, middleLast));
  // Past the end of the text, findBlock gives no block: the range ends with the last line.
  if (!lastBlock.isValid()) return value;
  const QString lastText = lastBlock.text();
  return WrapAdd(value, PieceValue(slot, QStringView(lastText).left(end - lastBlock.position())));
}

int32_t DocumentValues::LineValue(const NamedTable& table, int line) {
  Slot& slot = SlotFor(table);
  const auto at = static_cast<std::size_t>(line);
  if (at >= slot.index.LineCount()) return 0;
  FillStale(slot, at, at + 1);
  return slot.index.Sum(at, at + 1);
}

int32_t DocumentValues::Total(const NamedTable& table) {
  Slot& slot = SlotFor(table);
  const std::size_t count = slot.index.LineCount();
  FillStale(slot, 0, count);
  // Between lines the file holds CR LF, which no key can match.
  return slot.index.Sum(0, count);
}

std::size_t DocumentValues::StaleLines(const NamedTable& table, std::size_t first,
                                       std::size_t last, Kept kept) {
  Slot& slot = SlotFor(table, kept == Kept::Unvalued);
  last = std::min(last, slot.index.LineCount());
  return first < last ? slot.index.StaleCount(first, last) : 0;
}

}  // namespace tally::shell

namespace tally::shell {

std::size_t DocumentValues::FillSome(const NamedTable& table, std::size_t maxLines,
                                     Kept kept) {
  Slot& slot = SlotFor(table, kept == Kept::Unvalued);
  const std::size_t count = slot.index.LineCount();
  const std::size_t first = slot.index.NextStale(0);
  if (first >= count) return 0;
  // Line by line: a copy of the whole text would cost more than this share of it.
  const std::size_t last = std::min(count, first + maxLines);
  if (mirror_.InStep() && mirror_.LineCount() == count) {
    FillStaleFromMirror(slot, first, last, slot.index.StaleCount(first, last));
  } else {
    FillStaleByBlocks(slot, first, last);
  }
  return slot.index.StaleCount(0, count);
}

}  // namespace tally::shell
