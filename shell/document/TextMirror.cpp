/*
 * Keeps a document's encoded lines in one gap buffer, with a length per line and byte sums per
 * block of kBlock lines that are filled lazily. Make encodes the whole text and places the gap
 * after the last line. Splice encodes only the changed blocks again, finds the first changed
 * line's byte offset through Offset, and hands the new bytes to Replace, which moves the gap there
 * and grows it when needed. Any failure or oversized change calls Drop, and Splice then does
 * nothing until Make runs again.
 */
#include "document/TextMirror.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/DocumentCodec.h"

namespace tally::shell {

void TextMirror::Drop() {
  inStep_ = false;
  lengths_.clear();
  validBlocks_ = 0;
}

void TextMirror::Make(QStringView rawText, TextEncoding encoding) {
  Drop();
  encoding_ = encoding;
  // ends_ holds each line's end offset in buffer_, so a line's length is its distance from the
  // previous end.
  platform::EncodeLinesInto(rawText, encoding, buffer_, ends_);
  lengths_.resize(ends_.size());
  std::size_t from = 0;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    // A line of 4 GB is not followed; its document is valued as if it had no mirror.
    if (ends_[i] - from > std::numeric_limits<uint32_t>::max()) return Drop();
    lengths_[i] = static_cast<uint32_t>(ends_[i] - from);
    from = ends_[i];
  }
  // Whatever room buffer_ has past the last line becomes the gap.
  gapBegin_ = from;
  gapEnd_ = buffer_.size();
  inStep_ = true;
}

void TextMirror::EnsureBlocks(std::size_t blocks) const {
  const std::size_t count = (lengths_.size() + kBlock - 1) / kBlock;
  if (blockBytes_.size() != count) blockBytes_.resize(count);
  blocks = std::min(blocks, count);
  // Only the blocks up to the requested count are summed, so a line near the start costs no pass
  // over the rest; blockBytes_ is resized first so the later blocks have slots.
  for (std::size_t b = validBlocks_; b < blocks; ++b) {
    const std::size_t end = std::min(lengths_.size(), (b + 1) * kBlock);
    std::size_t sum = 0;
    for (std::size_t i = b * kBlock; i < end; ++i) sum += lengths_[i];
    blockBytes_[b] = sum;
  }
  validBlocks_ = std::max(validBlocks_, blocks);
}

std::size_t TextMirror::Offset(std::size_t line) const {
  const std::size_t blocks = line / kBlock;
  EnsureBlocks(blocks);
  std::size_t offset = 0;
  for (std::size_t b = 0; b < blocks; ++b) offset += blockBytes_[b];
  for (std::size_t i = blocks * kBlock; i < line; ++i) offset += lengths_[i];
  return offset;
}

void TextMirror::MoveGap(std::size_t offset) {
  char* data = buffer_.data();
  // The bytes between offset and the gap move to its other side: with the gap at [100, 200) and
  // offset 40, bytes 40 to 99 go to 140 to 199 and the gap becomes [40, 140).
  if (offset < gapBegin_) {
    const std::size_t moved = gapBegin_ - offset;
    std::memmove(data + gapEnd_ - moved, data + offset, moved);
    gapBegin_ -= moved;
    gapEnd_ -= moved;
  } else if (offset > gapBegin_) {
    const std::size_t moved = offset - gapBegin_;
    std::memmove(data + gapBegin_, data + gapEnd_, moved);
    gapBegin_ += moved;
    gapEnd_ += moved;
  }
}

void TextMirror::Replace(std::size_t offset, std::size_t removed, std::string_view bytes) {
  MoveGap(offset);
  // After MoveGap the removed bytes start at gapEnd_, so widening the gap over them deletes them.
  gapEnd_ += removed;
  if (gapEnd_ - gapBegin_ < bytes.size()) {
    // A new gap of an eighth of the text, so that growing stays rare.
    const std::size_t after = buffer_.size() - gapEnd_;
    // kept counts every byte that stays plus the new ones. A kept size of 1,000,000 gets a
    // 125,000-byte gap, and smaller texts get at least 64 KiB.
    const std::size_t kept = gapBegin_ + after + bytes.size();
    std::string grown(kept + std::max<std::size_t>(kept / 8, 64 * 1024), '\0');
    std::memcpy(grown.data(), buffer_.data(), gapBegin_);
    // The bytes after the gap go to the end of the new buffer, so the new gap lies between the two
    // copies.
    std::memcpy(grown.data() + grown.size() - after, buffer_.data() + gapEnd_, after);
    gapEnd_ = grown.size() - after;
    buffer_.swap(grown);
  }
  std::memcpy(buffer_.data() + gapBegin_, bytes.data(), bytes.size());
  gapBegin_ += bytes.size();
}

void TextMirror::Splice(std::size_t removed, const QTextBlock& first, std::size_t added) {
  if (!inStep_) return;
  const auto line = static_cast<std::size_t>(first.blockNumber());
  if (!first.isValid() || line + removed > lengths_.size() || added >= kManyLines) return Drop();
  added_.clear();
  addedLengths_.clear();
  QTextBlock block = first;
  for (std::size_t i = 0; i < added; ++i, block = block.next()) {
    if (!block.isValid()) return Drop();
    platform::EncodeDocumentInto(block.text(), encoding_, line_);
    if (line_.size() > std::numeric_limits<uint32_t>::max()) return Drop();
    added_ += line_;
    addedLengths_.push_back(static_cast<uint32_t>(line_.size()));
  }
  // Offset and the removed lengths are read before lengths_ changes, while the bytes still have
  // the old layout.
  const std::size_t offset = Offset(line);
  std::size_t removedBytes = 0;
  for (std::size_t i = line; i < line + removed; ++i) removedBytes += lengths_[i];
  Replace(offset, removedBytes, added_);
  if (removed == added) {
    // Lines changed in place: the blocks' sums follow them.
    for (std::size_t i = 0; i < added; ++i) {
      const std::size_t at = line + i;
      // The difference is added in std::size_t arithmetic, which wraps to the right sum when a
      // line got shorter.
      if (at / kBlock < validBlocks_) blockBytes_[at / kBlock] += addedLengths_[i] - std::size_t{lengths_[at]};
      lengths_[at] = addedLengths_[i];
    }
    return;
  }
  const auto at = lengths_.begin() + static_cast<std::ptrdiff_t>(line);
  lengths_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
  lengths_.insert(lengths_.begin() + static_cast<std::ptrdiff_t>(line), addedLengths_.begin(),
                  addedLengths_.end());
  // Lines after the change now fall in other blocks, so only the blocks before the changed line's
  // block stay valid.
  validBlocks_ = std::min(validBlocks_, line / kBlock);
}

std::string TextMirror::Bytes() const {
  std::string out;
  if (lengths_.empty()) return out;
  const std::size_t kept = buffer_.size() - (gapEnd_ - gapBegin_);
  // Room for every kept byte plus two per line break.
  out.reserve(kept + 2 * (lengths_.size() - 1));
  std::size_t offset = 0;
  for (std::size_t line = 0; line < lengths_.size(); ++line) {
    if (line > 0) out += "\r\n";
    out += LineAt(offset, line);
    offset += lengths_[line];
  }
  return out;
}

}  // namespace tally::shell
