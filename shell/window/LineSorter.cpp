#include "window/LineSorter.h"

#include <QAbstractTextDocumentLayout>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "document/Document.h"
#include "window/TextReplacement.h"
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

// A key's first bytes, enough to tell most lines apart; a collator reaches them after a
// few letters, where a whole key takes the whole line.
constexpr std::size_t kPartBytes = 24;

// A whole key ends with its only zero byte; a part without one was cut short.
bool CutShort(const std::string& key) { return key.size() == kPartBytes && key.back() != '\0'; }

// The lines whose keys were cut short where some other line's key was cut the same. A
// cut key's bytes are held as numbers in the array sorted, so that comparing two of them
// never leaves it.
std::vector<std::size_t> SharedParts(const std::vector<std::string>& keys) {
  static_assert(kPartBytes % 8 == 0);
  struct Cut {
    std::array<std::uint64_t, kPartBytes / 8> bytes;
    std::size_t line;
  };
  std::vector<Cut> cut;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!CutShort(keys[i])) continue;
    Cut& c = cut.emplace_back(Cut{{}, i});
    for (std::size_t w = 0; w < c.bytes.size(); ++w)
      for (std::size_t b = 0; b < 8; ++b) c.bytes[w] = (c.bytes[w] << 8) | static_cast<unsigned char>(keys[i][w * 8 + b]);
  }
  std::sort(cut.begin(), cut.end(), [](const Cut& a, const Cut& b) { return a.bytes < b.bytes; });
  std::vector<std::size_t> shared;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if ((i > 0 && cut[i - 1].bytes == cut[i].bytes) || (i + 1 < cut.size() && cut[i + 1].bytes == cut[i].bytes))
      shared.push_back(cut[i].line);
  }
  return shared;
}

// The sorted text, made on a thread of its own from the start, so that it overlaps with
// whatever the caller does before it calls Take; the caller then helps with the collation
// keys if they are not all made yet. The keys' byte order is the order of the lines' whole
// collation keys, pair by pair, so the quicksort makes the same comparisons with them as
// with whole keys. Most are a key's first bytes only: two keys that differ there compare as
// the whole keys do; lines that share their first bytes get whole keys.
class SortJob {
 public:
  SortJob(const std::vector<QStringView>& lines, TextEncoding encoding)
      : lines_(lines), keys_(lines.size()), mine_(encoding) {
    constexpr std::size_t kLinesWorthAThread = 20'000;
    if (lines.size() < kLinesWorthAThread || std::thread::hardware_concurrency() < 2) return;
    theirs_.emplace(encoding);
    helper_ = std::thread([this] {
      try {
        sorted_ = Sort(*theirs_);
      } catch (...) {
        failure_ = std::current_exception();
        stop_ = true;
      }
    });
  }
  SortJob(const SortJob&) = delete;
  SortJob& operator=(const SortJob&) = delete;
  ~SortJob() {
    stop_ = true;
    if (helper_.joinable()) helper_.join();
  }

  QString Take() {
    if (!helper_.joinable()) return Sort(mine_);
    try {
      MakeParts(mine_);
    } catch (...) {
      stop_ = true;
      helper_.join();
      throw;
    }
    helper_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(sorted_);
  }

 private:
  // Takes chunks of lines and makes their keys' first bytes until none is left or the job
  // stops. A chunk taken counts as made even when its work fails, so that waiting for the
  // other thread's chunks always ends.
  void MakeParts(const Collation& collation) {
    constexpr std::size_t kChunk = 2'048;
    while (!stop_) {
      const std::size_t from = next_.fetch_add(kChunk);
      if (from >= lines_.size()) return;
      const std::size_t to = std::min(lines_.size(), from + kChunk);
      struct Done {
        std::atomic<std::size_t>& made;
        std::size_t count;
        ~Done() {
          made.fetch_add(count);
          made.notify_all();
        }
      } done{made_, to - from};
      for (std::size_t i = from; i < to; ++i)
        keys_[i] = collation.SortKeyPart(Utf16(lines_[i]), kPartBytes);
    }
  }

  QString Sort(const Collation& collation) {
    MakeParts(collation);
    // Chunks the other thread took may still be under way.
    for (;;) {
      const std::size_t made = made_.load();
      if (made >= std::min(next_.load(), lines_.size())) break;
      made_.wait(made);
    }
    if (stop_) return {};
    for (std::size_t i : SharedParts(keys_)) keys_[i] = collation.SortKey(Utf16(lines_[i]));
    qsizetype size = 0;
    for (QStringView line : lines_) size += line.size() + 1;
    QString sorted(size, Qt::Uninitialized);
    QChar* out = sorted.data();
    for (std::size_t i : QuicksortOrder(keys_)) {
      out = std::copy(lines_[i].begin(), lines_[i].end(), out);
      *out++ = QLatin1Char('\n');
    }
    return sorted;
  }

  const std::vector<QStringView>& lines_;
  std::vector<std::string> keys_;
  const Collation mine_;
  std::optional<Collation> theirs_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> made_{0};
  std::atomic<bool> stop_{false};
  std::exception_ptr failure_;
  QString sorted_;
  std::thread helper_;
};

}  // namespace

void SortEditorLines(Document& document, platform::TPlainEditor& editor) {
  const QString raw = document.Text()->toRawText();
  const std::vector<QStringView> lines =
      editor.WordWrap() ? DisplayedRows(editor, raw) : DocumentLines(raw);
  if (lines.empty()) return;

  // The sorted text is made while the document lets go of its old text.
  SortJob job(lines, document.Encoding());
  ReplaceWholeText(*document.Text(), raw, [&job] { return job.Take(); });
  editor.moveCursor(QTextCursor::Start);
}

}  // namespace tally::shell
