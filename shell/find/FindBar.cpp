/*
 * Runs a find and replace bar over the editor. The find field and the two options start a search
 * whose input is a copy of the document's text, or its encoded bytes for a value search; that
 * input goes to a FindRunner together with the current ticket. ticket_ goes up on every restart,
 * edit and close, so OnFound drops any result that arrives for an older search. matches_, ordered
 * by start, drives stepping, the extra-selection highlights and the status line; edits shift its
 * entries and restart the search after a pause. Match case and whole words are stored in the
 * settings file.
 */
#include "find/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "document/Document.h"
#include "find/ValueRunList.h"
#include "values/SelectionValue.h"
#include "platform/Application.h"
#include "platform/DocumentCodec.h"
#include "platform/PlainEditor.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "tally/error.h"

namespace tally::shell {

namespace {

const QString& kSection = platform::settings::kFindSection;
const QString& kMatchCaseKey = platform::settings::kFindMatchCaseKey;
const QString& kWholeWordsKey = platform::settings::kFindWholeWordsKey;
// Typing in a large document restarts the search once the typing pauses.
constexpr int kRestartDelayMs = 150;
// More highlights than fit on any screen are never drawn.
constexpr int kMostHighlights = 4000;

// QTextCursor::selectedText and toRawText give paragraph breaks as this character.
const QChar kParagraphSeparator(0x2029);

}  // namespace

FindBar::FindBar(FindSource& source, QWidget* parent)
    : QWidget(parent), source_(source), editor_(&source.TextEditor()) {
  setObjectName(QStringLiteral("FindBar"));
  findField_ = new QLineEdit(this);
  findField_->setObjectName(QStringLiteral("FindText"));
  findField_->setPlaceholderText(QStringLiteral("Text, or =value"));
  // Access keys that no menu of the window takes (the menus hold F, E, O, A, W and H).
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
  matchCase_->setObjectName(QStringLiteral("MatchCase"));
  wholeWords_ = new QCheckBox(QStringLiteral("Whole word&s"), this);
  wholeWords_->setObjectName(QStringLiteral("WholeWords"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("FindStatus"));
  auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
  closeButton->setObjectName(QStringLiteral("FindClose"));

  replaceRow_ = new QWidget(this);
  replaceField_ = new QLineEdit(replaceRow_);
  replaceField_->setObjectName(QStringLiteral("ReplaceText"));
  replaceButton_ = new QPushButton(QStringLiteral("&Replace"), replaceRow_);
  replaceButton_->setObjectName(QStringLiteral("Replace"));
  replaceAllButton_ = new QPushButton(QStringLiteral("Replace a&ll"), replaceRow_);
  replaceAllButton_->setObjectName(QStringLiteral("ReplaceAll"));

  auto* findRow = new QHBoxLayout;
  auto* findLabel = new QLabel(QStringLiteral("Fi&nd:"), this);
  findLabel->setBuddy(findField_);
  findRow->addWidget(findLabel);
  findRow->addWidget(findField_, 1);
  findRow->addWidget(matchCase_);
  findRow->addWidget(wholeWords_);
  findRow->addWidget(status_, 1);
  findRow->addWidget(closeButton);
  auto* replaceLayout = new QHBoxLayout(replaceRow_);
  replaceLayout->setContentsMargins(0, 0, 0, 0);
  auto* replaceLabel = new QLabel(QStringLiteral("Replace wi&th:"), replaceRow_);
  replaceLabel->setBuddy(replaceField_);
  replaceLayout->addWidget(replaceLabel);
  replaceLayout->addWidget(replaceField_, 1);
  replaceLayout->addWidget(replaceButton_);
  replaceLayout->addWidget(replaceAllButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  layout->addLayout(findRow);
  layout->addWidget(replaceRow_);
  replaceRow_->hide();
  runList_ = new ValueRunList(this);
  layout->addWidget(runList_);
  runList_->hide();
  // Buttons that take the focus would take Enter from the fields.
  for (QPushButton* button : {closeButton, replaceButton_, replaceAllButton_})
    button->setAutoDefault(false);
  // Tab goes from what to find to what to put in its place.
  setTabOrder(findField_, replaceField_);
  setTabOrder(replaceField_, replaceButton_);
  setTabOrder(replaceButton_, replaceAllButton_);
  setTabOrder(replaceAllButton_, matchCase_);
  setTabOrder(matchCase_, wholeWords_);
  setTabOrder(wholeWords_, closeButton);
  setTabOrder(closeButton, runList_->View());

  runner_ = new FindRunner(this);
  // The restart timer waits for a pause in editing. The snapshot timer, at interval zero, resumes
  // copying on the next turn of the event loop.
  restart_ = new QTimer(this);
  restart_->setSingleShot(true);
  restart_->setInterval(kRestartDelayMs);
  snapshotTurn_ = new QTimer(this);
  snapshotTurn_->setSingleShot(true);
  snapshotTurn_->setInterval(0);

  LoadOptions();
  // Wraps a handler so that it runs inside Application().Guard.
  auto guarded = [](auto f) { return [f] { platform::Application().Guard(f); }; };
  connect(findField_, &QLineEdit::textChanged, this, guarded([this] { QueryChanged(); }));
  connect(matchCase_, &QCheckBox::toggled, this, guarded([this] {
            SaveOptions();
            QueryChanged();
          }));
  connect(wholeWords_, &QCheckBox::toggled, this, guarded([this] {
            SaveOptions();
            QueryChanged();
          }));
  connect(closeButton, &QPushButton::clicked, this, [this] { Close(); });
  connect(replaceButton_, &QPushButton::clicked, this, guarded([this] { Replace(); }));
  connect(replaceAllButton_, &QPushButton::clicked, this, guarded([this] { ReplaceAll(); }));
  connect(runner_, &FindRunner::Found, this, [this](quint64 ticket, const FindOutcome& outcome) {
    platform::Application().Guard([&] { OnFound(ticket, outcome); });
  });
  connect(runList_, &ValueRunList::RunChosen, this, [this](int run) {
    platform::Application().Guard([&] {
      // The run's number is an index into matches_. It is ignored while a search runs, when
      // matches_ may hold shifted leftovers of the last search.
      if (searching_ || run < 0 || run >= static_cast<int>(matches_.size())) return;
      SelectMatch(run, false, true);
    });
  });
  connect(restart_, &QTimer::timeout, this, guarded([this] { StartSearch(); }));
  connect(snapshotTurn_, &QTimer::timeout, this, guarded([this] { ContinueSnapshot(); }));
  connect(source_.Doc().Text(), &QTextDocument::contentsChange, this, &FindBar::DocumentChanged);
  connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &FindBar::UpdateHighlights);
  connect(editor_, &QPlainTextEdit::selectionChanged, this, [this] {
    // Any selection change, including the one SelectMatch makes, sets current_ to whatever
    // MatchAtSelection reports, and the status shows that as current_ + 1.
    if (!isVisible() || searching_) return;
    const QTextCursor cursor = editor_->textCursor();
    current_ = MatchAtSelection(matches_, cursor.selectionStart(), cursor.selectionEnd());
    UpdateStatus();
  });
  // The viewport is watched for resizes, and the two fields for Escape and Enter.
  editor_->viewport()->installEventFilter(this);
  findField_->installEventFilter(this);
  replaceField_->installEventFilter(this);
  hide();
}

FindBar::~FindBar() = default;

void FindBar::Open(bool replace) {
  // The selection, or else the word under the caret, seeds the find field.
  QTextCursor cursor = editor_->textCursor();
  QString start = cursor.selectedText();
  if (start.isEmpty()) {
    cursor.select(QTextCursor::WordUnderCursor);
    start = cursor.selectedText();
  }
  // show() comes before setText so that isVisible() holds when the textChanged handler reaches
  // StartSearch, since a hidden bar searches for nothing. When the field already holds the text,
  // no textChanged follows, so a query that Close left without matches is searched again here.
  replaceRow_->setVisible(replace);
  show();
  // A selection over several lines is no text to find.
  if (!start.isEmpty() && !start.contains(kParagraphSeparator) && start != findField_->text())
    findField_->setText(start);
  else if (HasQuery() && matches_.empty() && !searching_)
    QueryChanged();
  findField_->selectAll();
  findField_->setFocus();
}

void FindBar::Close() {
  runner_->Cancel();
  restart_->stop();
  snapshotTurn_->stop();
  snapshot_.reset();
  // Bumping the ticket makes OnFound ignore a result still on its way from the cancelled search.
  ++ticket_;
  searching_ = false;
  pendingStep_.reset();
  matches_.clear();
  current_ = -1;
  runList_->Clear();
  runList_->hide();
  hide();
  editor_->setExtraSelections({});
  editor_->setFocus();
}

bool FindBar::HasQuery() const { return !findField_->text().isEmpty(); }
QString FindBar::QueryText() const { return findField_->text(); }
void FindBar::SetQueryText(const QString& text) { findField_->setText(text); }
void FindBar::SetReplacement(const QString& text) { replaceField_->setText(text); }
void FindBar::SetMatchCase(bool on) { matchCase_->setChecked(on); }
void FindBar::SetWholeWords(bool on) { wholeWords_->setChecked(on); }
QString FindBar::StatusText() const { return status_->text(); }

void FindBar::FindNext() { Step(true); }
void FindBar::FindPrevious() { Step(false); }

void FindBar::QueryChanged() {
  notice_.clear();
  pendingStep_.reset();
  matches_.clear();
  current_ = -1;
  // The search starts at once, so a pending delayed restart would only repeat it.
  restart_->stop();
  StartSearch();
}

std::optional<FindQuery> FindBar::CurrentQuery() {
  try {
    return ParseFindQuery(findField_->text());
  } catch (const Error& failure) {
    // The parse error becomes the notice, which UpdateStatus shows while there are no matches.
    notice_ = QString::fromStdString(failure.what());
    return std::nullopt;
  }
}

void FindBar::StartSearch() {
  // A new ticket and a cancelled runner leave any earlier search without effect, including a
  // half-copied snapshot.
  ++ticket_;
  runner_->Cancel();
  snapshotTurn_->stop();
  snapshot_.reset();
  searching_ = false;
  std::optional<FindQuery> query;
  // A hidden bar or an empty field leaves query empty, which clears the matches and highlights
  // below.
  if (isVisible() && HasQuery()) query = CurrentQuery();
  FindInput input;
  if (query && query->byValue) {
    input.table = source_.PrimaryTable();
    // With fromSelection, the targets become the selected text's value under the primary table.
    // With no table, or no target left, there is nothing to search by value.
    if (input.table && query->fromSelection) {
      const std::optional<int32_t> value = SelectionValue();
      if (value) query->targets = {*value};
    }
    if (!input.table || query->targets.empty()) query.reset();
  }
  if (query && query->byValue) {
    // The run list shows only for a value search.
    runList_->ShowTargets(query->targets);
    runList_->show();
  } else {
    runList_->Clear();
    runList_->hide();
  }
  if (!query) {
    matches_.clear();
    pendingStep_.reset();
    UpdateHighlights();
    UpdateStatus();
    return;
  }
  input.query = std::move(*query);
  input.options = {matchCase_->isChecked(), wholeWords_->isChecked()};
  input.encoding = source_.Doc().Encoding();
  input.columnStart = source_.ColumnStart();
  // Read before input moves into snapshot_.
  const bool byValue = input.query.byValue;
  snapshot_ = std::move(input);
  snapshotAt_ = 0;
  searching_ = true;
  UpdateStatus();
  // A value search may read the document's bytes instead of copying its text: they are
  // taken in a turn of their own, not on top of this one's work.
  if (byValue)
    snapshotTurn_->start();
  else
    ContinueSnapshot();
}

void FindBar::ContinueSnapshot() {
  if (!snapshot_) return;
  // The document's bytes as the reports read them, when they cost no copy of the text.
  if (snapshotAt_ == 0 && snapshot_->query.byValue && source_.Doc().BytesAtHand()) {
    FindInput input = std::move(*snapshot_);
    snapshot_.reset();
    input.bytes = source_.Doc().Bytes();
    runner_->Start(std::move(input), ticket_);
    return;
  }
  // Reserving the full length once keeps the chunked appends from reallocating.
  if (snapshotAt_ == 0) snapshot_->text.reserve(source_.Doc().Text()->characterCount());
  constexpr auto kSlice = std::chrono::milliseconds(4);
  constexpr int kChunk = 256 * 1024;
  const auto until = std::chrono::steady_clock::now() + kSlice;
  QTextDocument* document = source_.Doc().Text();
  // The last position stands before the document's closing paragraph break.
  const int last = document->characterCount() - 1;
  // The whole text at once costs less than a slice up to a few million characters, and
  // runs several times faster than the pieces.
  constexpr int kAtOnce = 2'000'000;
  if (snapshotAt_ == 0 && last <= kAtOnce) {
    snapshot_->text = document->toRawText();
    snapshotAt_ = last;
  }
  // Larger texts are copied 256K characters at a time. After any chunk that ends past the 4 ms
  // slice, the zero timer is armed and the copy resumes from snapshotAt_ on the next turn. An edit
  // meanwhile drops snapshot_ in DocumentChanged, so the pieces never mix two texts.
  while (snapshotAt_ < last) {
    const int to = std::min(last, snapshotAt_ + kChunk);
    QTextCursor chunk(document);
    chunk.setPosition(snapshotAt_);
    chunk.setPosition(to, QTextCursor::KeepAnchor);
    // The raw text, paragraph breaks as U+2029, as the editor's RawText gives it.
    snapshot_->text += chunk.selectedText();
    snapshotAt_ = to;
    if (snapshotAt_ < last && std::chrono::steady_clock::now() >= until) {
      snapshotTurn_->start();
      return;
    }
  }
  // The finished copy goes to the runner under the ticket from StartSearch, since any change since
  // then would have dropped snapshot_.
  FindInput input = std::move(*snapshot_);
  snapshot_.reset();
  runner_->Start(std::move(input), ticket_);
}

void FindBar::OnFound(quint64 ticket, const FindOutcome& outcome) {
  // Results for an older ticket are dropped.
  if (ticket != ticket_) return;
  searching_ = false;
  matches_ = outcome.matches;
  if (!outcome.error.isEmpty()) notice_ = outcome.error;
  if (runList_->isVisibleTo(this)) runList_->SetGroups(outcome.runGroups);
  maxLength_ = 0;
  // maxLength_ lets UpdateHighlights find matches that begin above the view but reach into it.
  for (const FoundRange& m : matches_) maxLength_ = std::max(maxLength_, m.length);
  const QTextCursor cursor = editor_->textCursor();
  current_ = MatchAtSelection(matches_, cursor.selectionStart(), cursor.selectionEnd());
  // A FindNext or FindPrevious made during the search runs now, against the new matches.
  if (pendingStep_) {
    const bool forward = *pendingStep_;
    pendingStep_.reset();
    Step(forward);
  }
  UpdateHighlights();
  UpdateStatus();
  emit MatchesReady();
}

void FindBar::DocumentChanged(int position, int removed, int added) {
  // Any edit, undo or redo counts again, also where nothing was found before: the text
  // may hold matches now.
  if (replacing_ || !isVisible() || !HasQuery()) return;
  notice_.clear();
  // The matches away from the change stay where the text moved them until the new
  // search is in; those it touched go.
  const int shift = added - removed;
  // Matches that end at or before position stay, those that overlap the removed span [position,
  // position + removed) go, and later ones move by shift. With position 20, removed 2 and added 5,
  // a match at 10 of length 3 stays, one at 50 moves to 53, and one at 19 of length 2 is dropped.
  std::size_t kept = 0;
  for (FoundRange m : matches_) {
    if (m.start + m.length > position) {
      if (m.start < position + removed) continue;
      m.start += shift;
    }
    matches_[kept++] = m;
  }
  matches_.resize(kept);
  // Indices into the old list no longer hold.
  current_ = -1;
  runList_->MarkStale();
  ++ticket_;
  runner_->Cancel();
  snapshotTurn_->stop();
  snapshot_.reset();
  // searching_ stays set until the delayed search reports: Step then waits in pendingStep_, and
  // Replace inserts nothing.
  searching_ = true;
  // Each further edit starts the timer over, so the search runs once edits pause for
  // kRestartDelayMs.
  restart_->start();
}

void FindBar::Step(bool forward) {
  if (!isVisible() || !HasQuery()) return;
  if (searching_) {
    pendingStep_ = forward;
    return;
  }
  const QTextCursor cursor = editor_->textCursor();
  const std::optional<FindStep> step =
      StepToMatch(matches_, cursor.selectionStart(), cursor.selectionEnd(), forward);
  // With no step to take, only the status is refreshed.
  if (!step) {
    UpdateStatus();
    return;
  }
  SelectMatch(step->index, step->wrapped, forward);
}

void FindBar::SelectMatch(int index, bool wrapped, bool forward) {
  const FoundRange& m = matches_[static_cast<std::size_t>(index)];
  QTextCursor cursor = editor_->textCursor();
  // The anchor at the start and the position at the end select the match with the caret after it.
  cursor.setPosition(m.start);
  cursor.setPosition(m.start + m.length, QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
  current_ = index;
  // A wrap replaces any earlier notice; otherwise the notice is cleared.
  notice_.clear();
  if (wrapped)
    notice_ = forward ? QStringLiteral("Passed the end; continued from the start")
                      : QStringLiteral("Passed the start; continued from the end");
  UpdateHighlights();
  UpdateStatus();
}

std::optional<int32_t> FindBar::SelectionValue() {
  // No selection or no primary table gives no value, and StartSearch then keeps the query's own
  // targets.
  if (!editor_->textCursor().hasSelection()) return std::nullopt;
  std::optional<RuleTable> table = source_.PrimaryTable();
  if (!table) return std::nullopt;
  return source_.SelectionValue().Value(NamedTable{kPrimaryTableName, std::move(*table)});
}

QString FindBar::Replacement() const {
  // As typing and pasting do, only what the document's file can hold.
  return platform::Representable(replaceField_->text(), source_.Doc().FileEncoding());
}

bool FindBar::ReplacementRefused() {
  const DocumentEncoding encoding = source_.Doc().FileEncoding();
  // Only code-page encodings can refuse a character. The first one the encoding cannot write
  // becomes the notice and stops the replacement.
  if (!encoding.IsCodePage()) return false;
  const std::optional<char32_t> refused =
      platform::FirstUnwritable(replaceField_->text(), encoding);
  if (!refused) return false;
  notice_ = platform::UnwritableMessage(encoding, *refused);
  UpdateStatus();
  return true;
}

void FindBar::Replace() {
  if (!isVisible() || !HasQuery() || ReplacementRefused()) return;
  QTextCursor cursor = editor_->textCursor();
  // Only a selection that is a match is replaced, and not while a search runs.
  if (!searching_ &&
      MatchAtSelection(matches_, cursor.selectionStart(), cursor.selectionEnd()) >= 0) {
    cursor.insertText(Replacement());
    editor_->setTextCursor(cursor);
  }
  // The insertion reaches DocumentChanged, which marks a search as running, so this step is held
  // in pendingStep_ and taken once the new matches arrive.
  Step(true);
}

void FindBar::ReplaceAll() {
  if (!isVisible() || !HasQuery() || ReplacementRefused()) return;
  std::optional<FindQuery> query = CurrentQuery();
  // Value queries and queries that fail to parse replace nothing.
  if (!query || query->byValue) {
    if (query) notice_ = QStringLiteral("Replace all replaces text, not values");
    UpdateStatus();
    return;
  }
  FindInput input;
  input.query = std::move(*query);
  input.options = {matchCase_->isChecked(), wholeWords_->isChecked()};
  input.text = source_.Doc().Text()->toRawText();
  // The search runs here at once, on a fresh copy of the raw text, with a flag that never cancels
  // it.
  const std::atomic<bool> never(false);
  const std::vector<FoundRange> all = FindAll(input, never).matches;
  if (!all.empty()) {
    const QString replacement = Replacement();
    // The caret stays by its text: moved by the replacements before it, at the end of
    // the one it stood in.
    const int caret = editor_->textCursor().position();
    int newCaret = caret;
    // Each replacement before the caret moves it by its change in length, and one that holds the
    // caret puts it at the replacement's end. With the caret at 20, replacement "xy" and matches
    // at 5 (length 3) and 18 (length 4), the caret goes 20 - 1 = 19, then 19 + 2 - 2 = 19: the end
    // of "xy" placed at 17.
    for (const FoundRange& m : all) {
      if (m.start >= caret) break;
      const int end = m.start + m.length;
      newCaret += static_cast<int>(replacement.size()) - (std::min(end, caret) - m.start);
      if (end > caret) break;
    }
    // replacing_ keeps DocumentChanged from reacting to each insertion, and one edit block makes
    // the whole replacement a single undo step.
    replacing_ = true;
    QTextCursor cursor(source_.Doc().Text());
    cursor.beginEditBlock();
    // From the end, so that the positions ahead stay true.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      cursor.setPosition(it->start);
      cursor.setPosition(it->start + it->length, QTextCursor::KeepAnchor);
      cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    replacing_ = false;
    QTextCursor at = editor_->textCursor();
    // Clamped to the last position before the closing paragraph break.
    at.setPosition(std::clamp(newCaret, 0, source_.Doc().Text()->characterCount() - 1));
    editor_->setTextCursor(at);
  }
  // DocumentChanged ignored these edits, so the search restarts here. The notice is set after it
  // because QueryChanged clears it.
  QueryChanged();
  notice_ = QStringLiteral("%1 replaced").arg(all.size());
  UpdateStatus();
}

void FindBar::UpdateHighlights() {
  QList<QTextEdit::ExtraSelection> highlights;
  if (isVisible() && !matches_.empty()) {
    // What the view shows, from its top left corner to its bottom right, not whole lines:
    // in a line longer than the view is wide (a book on one line) every highlight would
    // be measured from the line's start.
    const QRect area = editor_->viewport()->rect();
    QTextCursor documentEnd(editor_->document());
    documentEnd.movePosition(QTextCursor::End);
    // Below the text the corner would stand for the end of the document.
    const int bottom = std::min(area.bottom(), editor_->cursorRect(documentEnd).center().y());
    // Positions at the view's top-left and bottom-right corners bound the characters shown, and
    // the +1 keeps the last of them.
    const int first = editor_->cursorForPosition(area.topLeft()).position();
    const int end = editor_->cursorForPosition(QPoint(area.right(), bottom)).position() + 1;
    // Starting maxLength_ before first catches matches that begin above the view but end inside
    // it: with first 1000 and maxLength_ 30, the scan starts at the first match from 970. The
    // lower_bound needs matches_ ordered by start.
    auto it = std::lower_bound(matches_.begin(), matches_.end(), first - maxLength_,
                               [](const FoundRange& m, int at) { return m.start < at; });
    // At most kMostHighlights are drawn.
    for (; it != matches_.end() && it->start < end && highlights.size() < kMostHighlights; ++it) {
      if (it->start + it->length <= first) continue;
      QTextEdit::ExtraSelection highlight;
      highlight.cursor = QTextCursor(source_.Doc().Text());
      highlight.cursor.setPosition(it->start);
      highlight.cursor.setPosition(it->start + it->length, QTextCursor::KeepAnchor);
      highlight.format.setBackground(HighlightColor(it->target));
      highlights.push_back(highlight);
    }
  }
  editor_->setExtraSelections(highlights);
}

void FindBar::UpdateStatus() {
  QString text;
  if (HasQuery()) {
    // While searching, only "Searching..." shows. A notice shows alone when there are no matches;
    // otherwise "n of m" shows with any notice after it, and a current_ of -1 reads as 0.
    if (searching_)
      text = QStringLiteral("Searching...");
    else if (!notice_.isEmpty() && matches_.empty())
      text = notice_;
    else
      text = QStringLiteral("%1 of %2").arg(current_ + 1).arg(matches_.size());
    if (!searching_ && !matches_.empty() && !notice_.isEmpty())
      text += QStringLiteral("  ") + notice_;
  }
  status_->setText(text);
}

void FindBar::LoadOptions() {
  const QString path = source_.SettingsPath();
  // Blocked signals keep the toggled handlers from saving and searching while the stored options
  // load.
  const QSignalBlocker quietCase(matchCase_);
  const QSignalBlocker quietWords(wholeWords_);
  matchCase_->setChecked(platform::ReadProfileString(path, kSection, kMatchCaseKey,
                                                     QStringLiteral("0")) == QLatin1String("1"));
  wholeWords_->setChecked(platform::ReadProfileString(path, kSection, kWholeWordsKey,
                                                      QStringLiteral("0")) == QLatin1String("1"));
}

void FindBar::SaveOptions() {
  const QString path = source_.SettingsPath();
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  platform::WriteProfileString(path, kSection, kMatchCaseKey, flag(matchCase_->isChecked()));
  platform::WriteProfileString(path, kSection, kWholeWordsKey, flag(wholeWords_->isChecked()));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  // The viewport's events prompt new highlights only on a resize, and they pass on unchanged.
  if (watched == editor_->viewport()) {
    if (event->type() == QEvent::Resize) UpdateHighlights();
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Escape in either field closes the bar and is consumed.
  if (key->key() == Qt::Key_Escape) {
    Close();
    return true;
  }
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Enter steps forward and Shift+Enter steps back, through StepRequested; consuming the key
    // keeps the field from handling it.
    emit StepRequested(!(key->modifiers() & Qt::ShiftModifier));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tally::shell
