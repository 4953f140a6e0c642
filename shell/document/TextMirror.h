#pragma once
// A document's lines as the engine reads them (in the document's encoding, each line
// without its break), kept in step with the editor's text as it changes. Valuing many
// lines then neither copies the whole text out of Qt's tree nor encodes it again.
//
// The lines lie one after another in one buffer with a gap at the last edit, so typing in
// one place moves no bytes; their lengths are kept per line, with sums per block of lines
// to find where a line starts. A change of many lines at once (a new text, Sort, a large
// paste) drops the bytes instead, and they are made again from one copy of the text when
// next asked for.
#include <QStringView>
#include <QTextBlock>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tally/encoding.h"

namespace tally::shell {

class TextMirror {
 public:
  // Whether the bytes are there and follow the text.
  bool InStep() const { return inStep_; }
  // The bytes go: they no longer follow the text.
  void Drop();
  // The bytes of the whole text, whose blocks U+2029 separates, in encoding.
  void Make(QStringView rawText, TextEncoding encoding);

  // Follows a change of the text that left `added` blocks from `first` on where `removed`
  // lines were: those blocks are encoded again. Many lines drop the bytes instead.
  void Splice(std::size_t removed, const QTextBlock& first, std::size_t added);
  // From this many changed lines on, the bytes are dropped rather than followed.
  static constexpr std::size_t kManyLines = 4096;

  std::size_t LineCount() const { return lengths_.size(); }
  // Where the line starts among the bytes of all lines, counted without the gap.
  std::size_t Offset(std::size_t line) const;
  std::size_t Length(std::size_t line) const { return lengths_[line]; }
  // The line's bytes, given where it starts.
  std::string_view LineAt(std::size_t offset, std::size_t line) const {
    return {buffer_.data() + (offset < gapBegin_ ? offset : offset + (gapEnd_ - gapBegin_)),
            lengths_[line]};
  }
  std::string_view Line(std::size_t line) const { return LineAt(Offset(line), line); }

  // The whole text: every line, CR LF between them.
  std::string Bytes() const;

 private:
  static constexpr std::size_t kBlock = 64;

  void MoveGap(std::size_t offset);
  // Replaces the bytes [offset, offset + removed) with bytes.
  void Replace(std::size_t offset, std::size_t removed, std::string_view bytes);
  void EnsureBlocks(std::size_t blocks) const;

  bool inStep_ = false;
  TextEncoding encoding_ = TextEncoding::Utf8;
  // The lines' bytes with the gap [gapBegin_, gapEnd_) in them; the gap lies between lines.
  std::string buffer_;
  std::size_t gapBegin_ = 0;
  std::size_t gapEnd_ = 0;
  std::vector<uint32_t> lengths_;
  // Bytes of each block of kBlock lines, valid for the first validBlocks_ blocks.
  mutable std::vector<std::size_t> blockBytes_;
  mutable std::size_t validBlocks_ = 0;
  // Room for the lines a splice encodes.
  std::string line_;
  std::string added_;
  std::vector<uint32_t> addedLengths_;
  std::vector<std::size_t> ends_;
};

}  // namespace tally::shell
