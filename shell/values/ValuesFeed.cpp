/*
 * Keeps the values panel, the status bar and the field of letters without value in step with the
 * watched document window. Watch connects the editor's caret and selection signals and the text's
 * change signal to the single-shot soon_ timer, so a burst of signals in one turn of the event
 * loop ends in one Refresh. Refresh builds one row per shown table; a range with too many stale
 * lines shows as pending and starts the repeating filler_ timer. Each FillSome values one batch,
 * then refreshes once no table has lines left. A table that throws while filling shows "error"
 * until the text changes.
 */
#include "values/ValuesFeed.h"

#include <QTextBlock>

#include "document/TextMeasures.h"
#include "values/ValueCells.h"
#include "platform/Application.h"

namespace tally::shell {

namespace {

// A failure is keyed by the table's name and the address of its matcher, so the key changes when
// the table's matcher object does.
std::pair<std::string, const void*> FailureKey(const NamedTable& table) {
  return {table.name, &table.table.Matcher()};
}

}  // namespace

ValuesFeed::ValuesFeed(TableSet& tables, ValuesPanel* panel, ValuesStatus* status,
                       QObject* parent)
    : QObject(parent), tables_(tables), panel_(panel), status_(status) {
  // An interval of 0 fires once control returns to the event loop: several signals in one turn
  // start the timer again but cause one Refresh.
  soon_.setSingleShot(true);
  soon_.setInterval(0);
  connect(&soon_, &QTimer::timeout, this, [this] { platform::Application().Guard([&] { Refresh(); }); });
  // Not single-shot: FillSome runs on every turn of the loop until Refresh or FillSome stops the
  // timer.
  filler_.setInterval(0);
  connect(&filler_, &QTimer::timeout, this, [this] { platform::Application().Guard([&] { FillSome(); }); });
  connect(&tables_, &TableSet::TablesChanged, this, [this] { soon_.start(); });
}

void ValuesFeed::Forget() {
  for (const auto& c : watched_) disconnect(c);
  watched_.clear();
  failed_.clear();
}

void ValuesFeed::Watch(Document* document, QPlainTextEdit* editor) {
  // Watching the same window again keeps its connections and its recorded failures.
  if (document == document_ && editor == editor_) return;
  Forget();
  document_ = document;
  editor_ = editor;
  if (document && editor) {
    auto soon = [this] { soon_.start(); };
    watched_ << connect(editor, &QPlainTextEdit::cursorPositionChanged, this, soon)
             << connect(editor, &QPlainTextEdit::selectionChanged, this, soon)
             << connect(document->Text(), &QTextDocument::contentsChanged, this, [this] {
                  // A text change lets the tables that failed be tried again.
                  failed_.clear();
                  soon_.start();
                });
  }
  // Refreshed at once, not through the timer, so watching nullptr empties every view immediately.
  Refresh();
}

void ValuesFeed::Refresh() {
  soon_.stop();
  if (!document_ || !editor_) {
    filler_.stop();
    if (panel_) panel_->SetRows({});
    if (status_) status_->Clear();
    if (unvalued_) unvalued_->Clear();
    return;
  }
  // A change that the caption has followed has had its tables checked; any other (an
  // edit that kept the caret, another window, a call from outside) checks them here.
  if (tables_.Checks() == checksSeen_) tables_.Check();
  // Recorded after any Check above, so the next refresh compares against the count as it stands
  // now.
  checksSeen_ = tables_.Checks();
  DocumentValues& values = document_->Values();
  const std::vector<ShownTable> shown = Shown();
  const QTextCursor cursor = editor_->textCursor();
  const auto [start, end] = ValuedRange(cursor);
  const QTextDocument* text = document_->Text();
  const auto firstLine = static_cast<std::size_t>(text->findBlock(start).blockNumber());
  const auto lastLine = static_cast<std::size_t>(text->findBlock(end).blockNumber());
  const std::size_t lines = values.LineCount();
  bool pending = false;
  // A cell for a range of whole lines [first, last) and the value of the range.
  auto cell = [&](const NamedTable& table, std::size_t first, std::size_t last, auto&& value) {
    // A table that failed while filling shows "error" without valuing again.
    if (failed_.count(FailureKey(table))) return QStringLiteral("error");
    // More than kLinesAtOnce stale lines leave the cell pending and make the filler run; fewer are
    // valued now, and CellText turns a thrown Error into "error".
    if (values.StaleLines(table, first, last) > kLinesAtOnce) {
      pending = true;
      return PendingCell();
    }
    return CellText(value);
  };
  std::vector<ValueRow> rows;
  const int selectionStart = cursor.selectionStart();
  const int selectionEnd = cursor.selectionEnd();
  for (const ShownTable& t : shown) {
    ValueRow row{t.name, {}, {}, t.error, t.description, {}};
    if (t.table) {
      const NamedTable& table = *t.table;
      row.selection = cell(table, firstLine + 1, std::max(firstLine + 1, lastLine),
                           [&, start = start, end = end] {
                             return values.RangeValue(table, start, end);
                           });
      row.document = cell(table, 0, lines, [&] { return values.Total(table); });
      // Counted after the values, and like them a little at a time: counting letters
      // costs more than valuing them.
      if (row.selection != PendingCell() && row.document != PendingCell()) {
        // With no selection the whole document's lines are checked, as UnvaluedCell then counts
        // the whole document.
        const bool whole = selectionStart == selectionEnd;
        const std::size_t first = whole ? 0 : firstLine + 1;
        const std::size_t last = whole ? lines : std::max(firstLine + 1, lastLine);
        // Too many uncounted lines leave unvalued a null string, which clears the status bar's
        // field below.
        if (values.StaleLines(table, first, last, DocumentValues::Kept::Unvalued) >
            kLinesCountedAtOnce)
          pending = true;
        else
          row.unvalued = UnvaluedCell(*document_, table, selectionStart, selectionEnd);
      }
    } else if (t.pending) {
      // The table is still being read.
      row.selection = row.document = PendingCell();
    } else if (!t.error.isEmpty()) {
      // The table could not be read; its error goes into the row's tooltip.
      row.selection = row.document = QStringLiteral("error");
    }
    rows.push_back(std::move(row));
  }
  values.KeepOnly(tables_.Keys());
  if (status_) {
    StatusFacts facts;
    facts.line = cursor.blockNumber() + 1;
    facts.column = cursor.positionInBlock() + 1;
    facts.words = values.RangeWords(cursor.selectionStart(), cursor.selectionEnd());
    facts.selected = cursor.hasSelection();
    // The status bar takes the first row, the one Shown keeps when the panel is hidden.
    facts.selection = rows.front().selection;
    facts.document = rows.front().document;
    status_->Show(facts);
  }
  if (unvalued_) {
    const ShownTable& primary = shown.front();
    if (primary.table && !rows.front().unvalued.isNull())
      unvalued_->Show(*document_, *primary.table, selectionStart, selectionEnd);
    else
      unvalued_->Clear();
  }
  if (panel_ && !panel_->isHidden()) {
    // The tooltip keeps a copy of the shown tables and of this refresh's selection, and walks the
    // range only when the tooltip is asked for.
    panel_->SetUnvaluedTip([this, shown, selectionStart, selectionEnd](int row) {
      const auto at = static_cast<std::size_t>(row);
      if (!document_ || at >= shown.size() || !shown[at].table) return QString();
      return UnvaluedTip(*document_, *shown[at].table, selectionStart, selectionEnd);
    });
    panel_->SetRows(std::move(rows));
  }
  // While any cell is pending the filler runs; otherwise it stops, so a finished document costs no
  // more turns.
  if (pending) {
    filler_.start();
  } else {
    filler_.stop();
  }
}

// Works for one table and one kind of count per turn: values before letter counts, and the first
// table with lines left ends the turn. Cells keep showing pending until nothing is left anywhere,
// when one Refresh shows every result.
void ValuesFeed::FillSome() {
  if (!document_) {
    filler_.stop();
    return;
  }
  DocumentValues& values = document_->Values();
  bool left = false;
  const std::vector<ShownTable> shown = Shown();
  for (const DocumentValues::Kept kept : {DocumentValues::Kept::Values, DocumentValues::Kept::Unvalued}) {
    for (const ShownTable& t : shown) {
      if (!t.table || failed_.count(FailureKey(*t.table))) continue;
      try {
        // Letter counts take smaller batches than values.
        const std::size_t lines =
            kept == DocumentValues::Kept::Values ? kLinesAtOnce : kLinesCountedAtOnce;
        if (values.FillSome(*t.table, lines, kept) > 0) left = true;
      } catch (const Error&) {
        // The failing table is skipped on later turns and its cells show "error".
        failed_.insert(FailureKey(*t.table));
      }
      if (left) break;
    }
    if (left) break;
  }
  if (!left) Refresh();
}

std::vector<ShownTable> ValuesFeed::Shown() {
  std::vector<ShownTable> shown = tables_.Shown();
  // While the panel is hidden only the status bar shows values: those of "rules.txt".
  if (panel_ && panel_->isHidden()) shown.resize(1);
  return shown;
}

// Reading finishes first so every table is loaded, then each FillSome runs until the filler stops;
// it stops when FillSome's final Refresh finds nothing pending.
void ValuesFeed::FinishPending() {
  tables_.FinishLoading();
  if (soon_.isActive()) Refresh();
  while (filler_.isActive()) FillSome();
}

}  // namespace tally::shell
