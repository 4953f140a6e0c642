#pragma once
// The values of a document's text under several rule tables, kept fast on large
// documents: no key can hold a line break, so a range of text is worth the wrapped sum of
// its parts on each line. Whole lines come from a cache of line values per table that
// follows the text's changes; only partial first and last lines are valued at each call.
#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QTextDocument>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/LineValueIndex.h"
#include "document/TextMirror.h"
#include "tally/encoding.h"
#include "tally/rule_table.h"
#include "tally/unvalued_letters.h"

namespace tally::shell {

// A rule table and the name that keeps its cached values apart from other tables'.
struct NamedTable {
  std::string name;
  RuleTable table;
};

// The values of "rules.txt" go by this name.
using ::tally::kPrimaryTableName;

class DocumentValues : public QObject {
  Q_OBJECT

 public:
  explicit DocumentValues(QTextDocument* text);

  // Every cached value goes stale: the text's bytes are not what they were.
  void SetEncoding(TextEncoding encoding);

  // TextValue of the characters [start, end) as the document's file holds them: in its
  // encoding, every line break as CR LF. Fails as TextValue fails.
  int32_t RangeValue(const NamedTable& table, int start, int end);
  // How many letters of the characters [start, end) no key of the table matched, as
  // UnvaluedLetters counts them; kept per line as values are.
  int RangeUnvalued(const NamedTable& table, int start, int end);
  // The same for the whole text, from the lines' counts alone.
  int TotalUnvalued(const NamedTable& table);
  // The words among the characters [start, end), as CountWords counts them.
  int RangeWords(int start, int end);
  // The value of the whole line (a block of the text) by its number.
  int32_t LineValue(const NamedTable& table, int line);
  // The value of the whole text.
  int32_t Total(const NamedTable& table);
  // What is kept per line under a table: its values, or its letters without value.
  enum class Kept { Values, Unvalued };
  // Of the lines [first, last), those still to be valued (or counted) under the table.
  std::size_t StaleLines(const NamedTable& table, std::size_t first, std::size_t last,
                         Kept kept = Kept::Values);
  std::size_t LineCount() const { return lineCount_; }
  // Values (or counts) up to maxLines of the first stale lines; gives how many stay stale.
  // Fails as TextValue fails.
  std::size_t FillSome(const NamedTable& table, std::size_t maxLines, Kept kept = Kept::Values);

  // From this many stale lines on, they are valued from the lines' bytes kept in step with
  // the text, made from one copy of the whole text when they are not (word counts: from
  // that copy itself).
  static constexpr std::size_t kManyLines = 2048;

  // The cached values of every table not named here are dropped.
  void KeepOnly(const std::vector<std::string>& names);
  // Bytes held for the line values of all tables.
  std::size_t MemoryBytes() const;

  // The whole text as the engine reads it: in the encoding, every line break CR LF. From
  // the lines kept in step with the text, made first when they are not.
  std::string Bytes();
  // Whether the lines' bytes are kept in step with the text now, so that valuing any number
  // of lines reads them without a copy of the text.
  bool LinesInStep() const { return mirror_.InStep(); }

 private:
  struct Slot {
    std::string name;  // empty for the word counts
    RuleTable table;
    LineValueIndex index;
    // Set for the counts of letters without value under the table, not its values.
    std::shared_ptr<const UnvaluedLetters> unvalued;
  };

  Slot& SlotFor(const NamedTable& table, bool unvalued = false);
  // Word counts are kept per line as values are: a selection of the whole document must
  // not copy its text to count them.
  Slot& WordSlot();
  Slot& Fitted(Slot& slot);
  int32_t RangeOf(Slot& slot, int start, int end);
  void FollowChange(int position, int removed, int added);
  // Values the stale lines among [first, last).
  void FillStale(Slot& slot, std::size_t first, std::size_t last);
  void FillStaleByBlocks(Slot& slot, std::size_t first, std::size_t last);
  void FillStaleFromRawText(Slot& slot, std::size_t first, std::size_t last);
  void FillStaleFromMirror(Slot& slot, std::size_t first, std::size_t last, std::size_t stale);
  // The mirror in step with the text: made from the raw text when it is not.
  const TextMirror& Mirror();
  int32_t PieceValue(const Slot& slot, QStringView text);
  int32_t BytesValue(const Slot& slot, std::string_view bytes) const;
  // The document's raw text. A selection change that makes the lines' bytes for the caption
  // needs the text again for the status bar's word count a moment later: one copy serves
  // both, until the text changes or a second has passed.
  const QString& RawText();

  QPointer<QTextDocument> text_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::size_t lineCount_ = 0;
  std::string bytes_;
  TextMirror mirror_;
  QString raw_;
  bool rawValid_ = false;
  QTimer rawRelease_;
};

}  // namespace tally::shell
