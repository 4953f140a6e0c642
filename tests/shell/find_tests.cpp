// Find by text and by value: the matching and stepping rules, the find bar in a document
// window (keys through the menu, wrap-around, options kept, encodings, replacing), runs by
// value as editor ranges, and the way back from a Search result window.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "find/FindBar.h"
#include "find/FindCommands.h"
#include "find/FindModel.h"
#include "ShellFixture.h"
#include "SuiteMain.h"
#include "find/ValueFind.h"
#include "platform/DocumentCodec.h"
#include "tally/error.h"
#include "tally/rule_table.h"

using namespace tally;
using namespace tally::test;
using shell::FindBar;
using shell::FoundRange;
using shell::TEditForm;

// Registers the vector of ranges as a metatype so that runsAsEditorRanges_data can carry the
// expected runs in a column and QFETCH can read them back.
Q_DECLARE_METATYPE(std::vector<tally::shell::FoundRange>)

namespace {

// QTextCursor::selectedText gives U+2029 where the selection crosses a line end, so an expected
// selection over two lines joins its parts with this character instead of '\n'.
const QChar kBreak(0x2029);  // a line break in a selection's text

// Fixture for the window tests. Building one starts the frame with its window active, so the key
// presses below have a focus widget to go to.
class FindFixture : public ShellFixture {
 public:
  // The constructor calls this class's StartFrame, so a new fixture already has an active window.
  // optionsChangeTheMatchesAndAreKept calls it again after StopFrame to get a second frame.
  FindFixture() { StartFrame(); }

  // Keys go to the focus widget, which only an active window has.
  void StartFrame() {
    ShellFixture::StartFrame();
    // activateWindow only asks for activation, so the wait confirms it. A failed wait only warns,
    // and the test then fails at its first check of the focus.
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame)) qWarning("the frame window is not active");
  }

};

// A key pressed on the keyboard: it goes to whatever has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // QVERIFY returns from this void helper when nothing has the focus, so no key is sent to a null
  // widget.
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus);
  QTest::keyClick(focus, key, modifiers);
}

// The field is looked up by its object name each time, so the result is null if the bar has no
// QLineEdit named FindText.
QLineEdit* FindField(TEditForm* w) { return w->FindBar1->findChild<QLineEdit*>("FindText"); }

// Types into the find bar of w (opened with Ctrl+F) and waits for the matches.
void FindInBar(TEditForm* w, const QString& text) {
  // The editor takes the focus first so that Ctrl+F reaches the window's shortcut even if the bar
  // had the focus.
  w->Editor->setFocus();
  Press(Qt::Key_F, Qt::ControlModifier);
  QVERIFY(w->FindBar1->isVisible());
  // Ctrl+F may fill the field with the word at the caret, so the whole field is selected and
  // replaced by the new text.
  FindField(w)->selectAll();
  FindField(w)->insert(text);
  // Matching runs in the background, so this waits until Searching() turns false before anyone
  // reads Matches() or StatusText().
  QTRY_VERIFY(!w->FindBar1->Searching());
}

QString Selected(TEditForm* w) { return Caret(*w).selectedText(); }

// Each triple is {start, length, target}. Start and length are editor positions, and target is the
// index of the query value the range was found for: 0 for text finds, and 1 for the second value
// in "=64,33".
std::vector<FoundRange> Ranges(std::initializer_list<std::array<int, 3>> list) {
  std::vector<FoundRange> ranges;
  for (const auto& r : list) ranges.push_back({r[0], r[1], r[2]});
  return ranges;
}

}  // namespace

class FindModelTest : public QObject {
  Q_OBJECT

 private slots:
  void textMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QList<int>>("starts");
    // With matchCase off, "THE" matches all three spellings, at 0, 4 and 8.
    QTest::newRow("any case") << "the The tHe"
                              << "THE" << false << false << QList<int>{0, 4, 8};
    QTest::newRow("match case") << "the The tHe"
                                << "The" << true << false << QList<int>{4};
    // After a match at 0 the scan resumes at its end, 2, not at 1, so "aaaa" gives two matches.
    QTest::newRow("no overlaps") << "aaaa"
                                 << "aa" << false << false << QList<int>{0, 2};
    // Worked case: "concat" (4) is rejected, and so are "cat_" (11) and "2cat" (22), which shows
    // that '_' and digits count as word characters. "cat." at 16 is kept because '.' ends a word.
    // The matches are 0, 16 and 26.
    QTest::newRow("whole words") << "cat concat cat_ cat. 2cat cat"
                                 << "cat" << false << true << QList<int>{0, 16, 26};
    // The candidate at 0 fails the whole-word test, but the scan must go on and still find the one
    // at 5.
    QTest::newRow("whole words, not after a near miss") << "cats cat"
                                                        << "cat" << false << true << QList<int>{5};
    // Case folding handles ß, but every match has the needle's length. So "STRASSE" at 7, seven
    // characters long, is not a match; only 0 and 15 are.
    QTest::newRow("non-Latin letters fold")
        << QStringLiteral("Straße STRASSE straße") << QStringLiteral("STRAßE") << false << false
        << QList<int>{0, 15};
    // An empty needle yields no matches, not one at every position.
    QTest::newRow("empty needle") << "abc"
                                  << "" << false << false << QList<int>{};
  }
  void textMatches() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QList<int>, starts);
    QList<int> found;
    for (const FoundRange& m : shell::FindTextMatches(text, needle, {matchCase, wholeWords})) {
      // Every text match is exactly as long as the needle, whatever case folding did.
      QCOMPARE(m.length, needle.size());
      found << m.start;
    }
    QCOMPARE(found, starts);
  }

  void steps_data() {
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("wrapped");
    // Matches: (0,3) (4,3) (4,8) (12,3): two runs from one word, the shorter first.
    QTest::newRow("caret at a match's start") << 0 << 0 << true << 0 << false;
    QTest::newRow("from a selected match") << 0 << 3 << true << 1 << false;
    // The selection equals match 1 (4,3), so the next match is match 2, with the same start and a
    // longer length.
    QTest::newRow("shorter then longer run") << 4 << 7 << true << 2 << false;
    // The caret at 10 lies inside match 2 (4..12). Forward takes the first match that starts at or
    // after the caret, index 3 at 12.
    QTest::newRow("caret between") << 10 << 10 << true << 3 << false;
    // The selection is the last match, so forward goes back to index 0 and reports wrapped.
    QTest::newRow("past the end wraps") << 12 << 15 << true << 0 << true;
    QTest::newRow("previous of the longer run") << 4 << 12 << false << 1 << false;
    // Backward from the caret at 10 takes the last match that starts before it. That is index 2 at
    // 4, even though that match runs on to 12.
    QTest::newRow("previous from the caret") << 10 << 10 << false << 2 << false;
    // The selection is the first match, so backward goes round to the last one, index 3, and
    // reports wrapped.
    QTest::newRow("before the start wraps") << 0 << 3 << false << 3 << true;
  }
  void steps() {
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(bool, forward);
    QFETCH(int, index);
    QFETCH(bool, wrapped);
    const auto matches = Ranges({{0, 3, 0}, {4, 3, 0}, {4, 8, 0}, {12, 3, 0}});
    const auto step = shell::StepToMatch(matches, selStart, selEnd, forward);
    QVERIFY(step);
    QCOMPARE(step->index, index);
    QCOMPARE(step->wrapped, wrapped);
    // With no matches there is no step at all, as opposed to a step marked as wrapped.
    QVERIFY(!shell::StepToMatch({}, 0, 0, true));
    // MatchAtSelection needs both ends equal: 4..12 is match 2, while 4..11 equals none and gives
    // -1.
    QCOMPARE(shell::MatchAtSelection(matches, 4, 12), 2);
    QCOMPARE(shell::MatchAtSelection(matches, 4, 11), -1);
  }

  void queries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byValue");
    QTest::addColumn<bool>("fromSelection");
    QTest::addColumn<QList<int>>("targets");
    // Without a leading '=' the query is text, with no targets.
    QTest::newRow("text") << "cat = 3" << false << false << QList<int>{};
    QTest::newRow("one value") << "=64" << true << false << QList<int>{64};
    // Spaces around the values and the commas are ignored, and the values keep the order they were
    // typed in.
    QTest::newRow("several, spaced") << "= 26, 74 ,100" << true << false << QList<int>{26, 74, 100};
    // A trailing comma, as seen while the next value is being typed, adds no target and is not an
    // error.
    QTest::newRow("while typing the next") << "=26," << true << false << QList<int>{26};
    // A repeated value is kept once, at its first place. 5 and -5 are different targets.
    QTest::newRow("repeated once") << "=5,5,-5" << true << false << QList<int>{5, -5};
    // A '$' prefix reads the value as hexadecimal: $40 gives 64.
    QTest::newRow("hexadecimal") << "=$40" << true << false << QList<int>{64};
    // '=' alone asks for the selection's value, so the query itself has no targets.
    QTest::newRow("the selection's value") << "=" << true << true << QList<int>{};
  }
  void queries() {
    QFETCH(QString, text);
    QFETCH(bool, byValue);
    QFETCH(bool, fromSelection);
    QFETCH(QList<int>, targets);
    const shell::FindQuery q = shell::ParseFindQuery(text);
    QCOMPARE(q.byValue, byValue);
    QCOMPARE(q.fromSelection, fromSelection);
    QCOMPARE(QList<int>(q.targets.begin(), q.targets.end()), targets);
  }

  void aTargetThatIsNoNumberFails() {
    try {
      shell::ParseFindQuery(QStringLiteral("=6x"));
      // QFAIL is reached only when ParseFindQuery returns instead of throwing.
      QFAIL("no failure");
    } catch (const Error& e) {
      // The message quotes the offending token as typed, here 6x. ValueFindTest expects the same
      // text in the bar's status line.
      QCOMPARE(QString::fromStdString(e.what()),
               QStringLiteral("'6x' is not a valid integer value"));
    }
  }
};

class FindBarTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FindFixture> f;

 private slots:
  // Each test function gets a new fixture, so windows and option changes do not carry over from
  // one test to the next.
  void init() { f = std::make_unique<FindFixture>(); }
  void cleanup() { f.reset(); }

  void ctrlFStartsFromTheWordAtTheCaretAndHighlightsWithoutMoving() {
    TEditForm* w = f->NewWith(QStringLiteral("a cat, a Cat\nand a dog"));
    // The caret at 3 is inside "cat" (2..4), so Ctrl+F fills the field with that word.
    Select(*w, 3, 3);
    Press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w->FindBar1->isVisible());
    QCOMPARE(QApplication::focusWidget(), FindField(w));
    QCOMPARE(FindField(w)->text(), QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    // Matching ignores case by default, so "Cat" at 9 is found along with "cat" at 2. Each match
    // gets one extra selection as its highlight.
    QCOMPARE(w->FindBar1->Matches(), Ranges({{2, 3, 0}, {9, 3, 0}}));
    QCOMPARE(w->Editor->extraSelections().size(), 2);
    // "0 of 2": the caret is not on a match, and opening the bar neither moves the caret nor
    // selects anything.
    QCOMPARE(w->FindBar1->StatusText(), QStringLiteral("0 of 2"));
    QCOMPARE(Caret(*w).position(), 3);
    QVERIFY(!Caret(*w).hasSelection());

    // A selection on one line is the first text; Escape keeps the selection.
    Select(*w, 16, 21);
    w->Editor->setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(FindField(w)->text(), QStringLiteral(" a do"));
    // Escape hides the bar, gives the focus back to the editor and removes the highlights, but
    // leaves the editor's selection as it was.
    Press(Qt::Key_Escape);
    QVERIFY(!w->FindBar1->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->Editor);
    QCOMPARE(Selected(w), QStringLiteral(" a do"));
    QVERIFY(w->Editor->extraSelections().isEmpty());
  }

  void nextAndPreviousWrapAndSaySo() {
    TEditForm* w = f->NewWith(QStringLiteral("cat\ncat\ncat"));
    FindInBar(w, QStringLiteral("cat"));
    QCOMPARE(w->FindBar1->Matches().size(), std::size_t{3});
    // The caret stands at the end: the first step wraps.
    Press(Qt::Key_Return);
    QCOMPARE(Caret(*w).selectionStart(), 0);
    QVERIFY(w->FindBar1->StatusText().startsWith(QStringLiteral("1 of 3  Passed the end")));
    Press(Qt::Key_F3);
    QCOMPARE(Caret(*w).selectionStart(), 4);
    // A step that did not wrap shows the plain count, with no note.
    QCOMPARE(w->FindBar1->StatusText(), QStringLiteral("2 of 3"));
    Press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(Caret(*w).selectionStart(), 0);
    Press(Qt::Key_F3, Qt::ShiftModifier);
    // From 0, Shift+F3 wraps backward to the last "cat" at 8 and notes "Passed the start".
    QCOMPARE(Caret(*w).selectionStart(), 8);
    QVERIFY(w->FindBar1->StatusText().startsWith(QStringLiteral("3 of 3  Passed the start")));
    // From the editor the keys go through the menu too.
    w->Editor->setFocus();
    // From 8 in the editor, F3 wraps to 0. This shows that the shortcut belongs to the menu action
    // and does not depend on the bar having the focus.
    Press(Qt::Key_F3);
    QCOMPARE(Caret(*w).selectionStart(), 0);
    QCOMPARE(Selected(w), QStringLiteral("cat"));
  }

  void findNextIsEnabledOnlyWithSomethingToFind() {
    TEditForm* w = f->NewWith(QStringLiteral("cat cat"));
    Select(*w, 1, 1);
    // Edit1Click is called as it would be when the Edit menu is about to show; that handler sets
    // the enabled state of the find actions.
    w->Edit1Click(w->Edit1->menuAction());
    QVERIFY(!w->Findnext1->isEnabled());
    QVERIFY(!w->Findprevious1->isEnabled());
    QVERIFY(w->Find1->isEnabled());
    // A disabled action takes no shortcut, so the caret stays at 1.
    Press(Qt::Key_F3);  // disabled: nothing happens, not even in the editor
    QCOMPARE(Caret(*w).position(), 1);
    FindInBar(w, QStringLiteral("cat"));
    // Clearing the field empties the matches again, so once that search is done, Find next is
    // disabled once more.
    FindField(w)->clear();
    QTRY_VERIFY(!w->FindBar1->Searching());
    Press(Qt::Key_F3);
    QVERIFY(!w->Findnext1->isEnabled());
    QCOMPARE(Caret(*w).position(), 1);
  }

  // Until the search over the changed text is in, the matches away from an edit move with
  // the text and those it touched are gone; then the new search counts.
  void matchesFollowAnEdit() {
    TEditForm* w = f->NewWith(QStringLiteral("cat cat cat"));
    FindInBar(w, QStringLiteral("cat"));
    QTextCursor edit(w->Doc().Text());
    // This replaces position 5, the 'a' of the second "cat", with "xyz", which breaks that match
    // and makes the text two characters longer.
    edit.setPosition(5);
    edit.setPosition(6, QTextCursor::KeepAnchor);
    edit.insertText(QStringLiteral("xyz"));  // "cat cxyzt cat"
    QVERIFY(w->FindBar1->Searching());
    // Before the new search is in, the match that the edit touched is dropped and the last one
    // moves by +2, from 8 to 10.
    QCOMPARE(w->FindBar1->Matches(), Ranges({{0, 3, 0}, {10, 3, 0}}));
    edit.setPosition(0);
    edit.insertText(QStringLiteral("cat"));
    // An insert before both matches shifts them by 3. The "cat" just typed at 0 is not yet a
    // match.
    QCOMPARE(w->FindBar1->Matches(), Ranges({{3, 3, 0}, {13, 3, 0}}));
    QTRY_VERIFY(!w->FindBar1->Searching());
    // Once the search over the edited text is in, it replaces the shifted list and includes the
    // new match at 0.
    QCOMPARE(w->FindBar1->Matches(), Ranges({{0, 3, 0}, {3, 3, 0}, {13, 3, 0}}));
  }

  void theFieldKeepsItsEditingKeys() {
    TEditForm* w = f->NewWith(QStringLiteral("cat dog"));
    Select(*w, 0, 3);
    FindInBar(w, QStringLiteral("dog"));
    FindField(w)->selectAll();
    // Ctrl+X with the focus in the field cuts the field's text. The editor keeps its selected
    // "cat", and the document is unchanged.
    Press(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(FindField(w)->text(), QString());
    QCOMPARE(Text(*w), QStringLiteral("cat dog"));
  }

  void optionsChangeTheMatchesAndAreKept() {
    TEditForm* w = f->NewWith(QStringLiteral("Cat cat concat"));
    FindInBar(w, QStringLiteral("cat"));
    QCOMPARE(w->FindBar1->Matches().size(), std::size_t{3});
    // With Match case on, "Cat" at 0 drops out, leaving 4 and the "cat" inside "concat" at 11.
    w->FindBar1->findChild<QCheckBox*>("MatchCase")->setChecked(true);
    QTRY_VERIFY(!w->FindBar1->Searching());
    QCOMPARE(w->FindBar1->Matches(), Ranges({{4, 3, 0}, {11, 3, 0}}));
    // Whole words then drops the match inside "concat".
    w->FindBar1->findChild<QCheckBox*>("WholeWords")->setChecked(true);
    QTRY_VERIFY(!w->FindBar1->Searching());
    QCOMPARE(w->FindBar1->Matches(), Ranges({{4, 3, 0}}));
    // The options are written to the settings file under [Find] as soon as they change, so they
    // are already there before the frame stops.
    const std::string settings = ReadBytes(f->SettingsPath());
    QVERIFY(settings.find("[Find]") != std::string::npos);
    QVERIFY(settings.find("MatchCase=1") != std::string::npos);
    QVERIFY(settings.find("WholeWords=1") != std::string::npos);

    // A new frame reads the settings again, so a window opened in it starts with both boxes
    // checked.
    f->StopFrame();
    f->StartFrame();
    TEditForm* again = f->NewWith(QStringLiteral("x"));
    QVERIFY(again->FindBar1->findChild<QCheckBox*>("MatchCase")->isChecked());
    QVERIFY(again->FindBar1->findChild<QCheckBox*>("WholeWords")->isChecked());
    // The [Font] section must still be present after the restart, alongside [Find].
    QVERIFY(ReadBytes(f->SettingsPath()).find("[Font]") != std::string::npos);
  }

  void documentsInEitherEncoding_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QStringList>("found");
    // Each row has characters outside ASCII before later matches; the selected texts show that
    // matches still land on the right characters after decoding.
    QTest::newRow("UTF-8") << QByteArray("\xc3\x84pfel, \xc3\xa4pfel \xf0\x9f\x98\x80 \xc3\x84PFEL")
                           << QStringLiteral("äpfel")
                           << QStringList{QStringLiteral("Äpfel"), QStringLiteral("äpfel"),
                                          QStringLiteral("ÄPFEL")};
    QTest::newRow("Windows-1252") << QByteArray("\xc4pfel\r\n\xe4pfel \x80 \xc4PFEL")
                                  << QStringLiteral("äpfel")
                                  << QStringList{QStringLiteral("Äpfel"), QStringLiteral("äpfel"),
                                                 QStringLiteral("ÄPFEL")};
  }
  void documentsInEitherEncoding() {
    QFETCH(QByteArray, file);
    QFETCH(QString, needle);
    QFETCH(QStringList, found);
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), file.toStdString());
    // FindInBar does not move the caret, so from the start the first F3 selects the first match
    // and each later press selects the next.
    MoveCaret(*w, QTextCursor::Start);
    FindInBar(w, needle);
    QStringList selected;
    for (int i = 0; i < found.size(); ++i) {
      Press(Qt::Key_F3);
      selected << Selected(w);
    }
    QCOMPARE(selected, found);
  }

  // A large document is copied for the search in several pieces, which must join into
  // its whole text: a character cut in two by a piece's end and every line break kept.
  void aLargeDocumentIsSearchedWhole() {
    QString text;
    // 21000 lines of 100 characters each make 2,100,000 characters, many times the 256 Ki piece
    // size.
    for (int i = 0; i < 21000; ++i) text += QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    // The emoji is two UTF-16 units inserted at 262143, so its halves fall on both sides of the
    // 262144 boundary.
    text.insert(256 * 1024 - 1, QStringLiteral("\U0001F600"));  // across the first piece's end
    text += QStringLiteral("cat");
    TEditForm* w = f->NewWith(text);
    FindInBar(w, QStringLiteral("x\U0001F600x"));
    const QString raw = w->Doc().Text()->toRawText();
    // The needle "x", emoji, "x" is four units long and starts at 262142, one 'x' before the
    // emoji.
    QCOMPARE(w->FindBar1->Matches(), Ranges({{256 * 1024 - 2, 4, 0}}));
    FindField(w)->setText(QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    // raw was read before the field changed and is not edited afterwards, so its last three units
    // are the appended "cat". The match there shows that the final piece is searched too.
    QCOMPARE(w->FindBar1->Matches(), Ranges({{static_cast<int>(raw.size()) - 3, 3, 0}}));
  }

  void replaceThenReplaceAllInOneUndoStep() {
    // The file has a CRLF line end, which the editor holds as a single '\n', as Text shows below.
    // Opening a file leaves the document unmodified.
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), "a cat, a Cat\r\na cat");
    QVERIFY(!w->Doc().Modified());
    MoveCaret(*w, QTextCursor::Start);
    // Ctrl+H opens the bar with its replace controls shown, as the visible Replace button
    // confirms.
    Press(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(FindField(w), QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    w->FindBar1->SetReplacement(QStringLiteral("dog"));
    auto* replace = w->FindBar1->findChild<QWidget*>("Replace");
    QVERIFY(replace->isVisible());
    // From the start, Return selects the "cat" at 2; Replace works on that selected match.
    Press(Qt::Key_Return);
    QCOMPARE(Selected(w), QStringLiteral("cat"));
    w->FindBar1->Replace();
    QCOMPARE(Text(*w), QStringLiteral("a dog, a Cat\na cat"));
    QVERIFY(w->Doc().Modified());
    // The next match is selected once the search over the changed text is in.
    QTRY_COMPARE(Caret(*w).selectionStart(), 9);
    QCOMPARE(Selected(w), QStringLiteral("Cat"));

    w->FindBar1->SetReplacement(QStringLiteral("owl"));
    // Replace all changes both remaining matches, and a single Undo brings both back, which means
    // they form one undo step.
    w->FindBar1->ReplaceAll();
    QCOMPARE(Text(*w), QStringLiteral("a dog, a owl\na owl"));
    QTRY_COMPARE(w->FindBar1->StatusText(), QStringLiteral("2 replaced"));
    w->Undo1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral("a dog, a Cat\na cat"));
  }

  // After Replace all, any edit, undo or redo counts again: F3 finds what the undo
  // brought back, without touching the find field.
  void afterReplaceAllEveryChangeIsCountedAgain() {
    TEditForm* w = f->NewWith(QStringLiteral("cat dog cat dog cat"));
    // Position 8 is the start of the second "cat", and this caret must survive the Replace all
    // below.
    Select(*w, 8, 8);  // the caret before the second "cat"
    Press(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(FindField(w), QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    w->FindBar1->SetReplacement(QStringLiteral("cow"));
    w->FindBar1->ReplaceAll();
    QCOMPARE(Text(*w), QStringLiteral("cow dog cow dog cow"));
    QTRY_COMPARE(w->FindBar1->StatusText(), QStringLiteral("3 replaced"));
    // The caret stays by its text, not at the start.
    QCOMPARE(Caret(*w).position(), 8);

    w->Undo1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral("cat dog cat dog cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    QCOMPARE(w->FindBar1->Matches().size(), std::size_t{3});
    // After an undo, the status shows the count again instead of the earlier "3 replaced".
    QVERIFY(!w->FindBar1->StatusText().contains(QStringLiteral("replaced")));
    QCOMPARE(w->Editor->extraSelections().size(), 3);
    Select(*w, 8, 8);
    FindField(w)->setFocus();
    // The match starts at the caret, so F3 selects it (as in the "caret at a match's start" step)
    // and the selection starts at 8.
    Press(Qt::Key_F3);
    QTRY_COMPARE(Selected(w), QStringLiteral("cat"));
    QCOMPARE(Caret(*w).selectionStart(), 8);

    // Typing a match where there was none counts it too.
    w->Redo1Click(nullptr);
    QTRY_VERIFY(!w->FindBar1->Searching());
    QVERIFY(w->FindBar1->Matches().empty());
    QTextCursor end = Caret(*w);
    end.movePosition(QTextCursor::End);
    // Appending " cat" makes one new match, which is counted without the field being touched.
    end.insertText(QStringLiteral(" cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    QCOMPARE(w->FindBar1->Matches().size(), std::size_t{1});
  }

  // The caret inside a replaced match ends after its replacement; one after the matches
  // moves with the text.
  void replaceAllKeepsTheCaretByItsText_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("after");
    // "a cat cat b" with "cat" -> "tiger" (two longer by 2 each).
    QTest::newRow("before every match") << 1 << 1;
    // A caret at 3, inside the first match (2..4), ends after "tiger", at 2 + 5 = 7.
    QTest::newRow("inside the first") << 3 << 7;
    // A caret at 6 is the start of the second match and counts as outside it. Only the first
    // replacement is before it, so it moves by 2, to 8.
    QTest::newRow("between") << 6 << 8;
    // A caret at the end, 11, moves by both replacements, to 15.
    QTest::newRow("at the end") << 11 << 15;
  }
  void replaceAllKeepsTheCaretByItsText() {
    QFETCH(int, caret);
    QFETCH(int, after);
    TEditForm* w = f->NewWith(QStringLiteral("a cat cat b"));
    Press(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(FindField(w), QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    // The caret is set after the search is in, so Replace all sees this caret rather than where it
    // was when the bar opened.
    Select(*w, caret, caret);
    w->FindBar1->SetReplacement(QStringLiteral("tiger"));
    w->FindBar1->ReplaceAll();
    QCOMPARE(Text(*w), QStringLiteral("a tiger tiger b"));
    QCOMPARE(Caret(*w).position(), after);
  }

  // The bar works from the keyboard: Tab from the find field to the replacement, and
  // access keys that no menu takes.
  void keyboardOnly() {
    TEditForm* w = f->NewWith(QStringLiteral("cat Cat"));
    Press(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(FindField(w), QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    // Tab goes from the find field straight to the replacement field.
    Press(Qt::Key_Tab);
    auto* replaceField = w->FindBar1->findChild<QLineEdit*>("ReplaceText");
    QCOMPARE(QApplication::focusWidget(), replaceField);
    QTest::keyClicks(replaceField, QStringLiteral("dog"));
    // An access key clicks its button as a click of the mouse would, a moment later.
    Press(Qt::Key_C, Qt::AltModifier);  // Match case
    QTRY_VERIFY(w->FindBar1->findChild<QCheckBox*>("MatchCase")->isChecked());
    QTRY_VERIFY(!w->FindBar1->Searching());
    // With Match case on, only the "cat" at 0 remains, so Replace all below leaves "Cat" alone.
    QCOMPARE(w->FindBar1->Matches().size(), std::size_t{1});
    Press(Qt::Key_L, Qt::AltModifier);  // Replace all
    QTRY_COMPARE(Text(*w), QStringLiteral("dog Cat"));
    Press(Qt::Key_N, Qt::AltModifier);  // the find field
    QCOMPARE(QApplication::focusWidget(), FindField(w));
    // Every access key of the bar is free in the window's menu bar.
    QSet<QChar> menuKeys;
    // Each menu title gives the letter after its first '&', in lower case. Six titles are
    // expected, each with a different letter.
    for (QAction* menu : f->frame->menuBar()->actions()) {
      const int amp = menu->text().indexOf(QLatin1Char('&'));
      if (amp >= 0) menuKeys.insert(menu->text().at(amp + 1).toLower());
    }
    QCOMPARE(menuKeys.size(), 6);
    // Each of the four bar buttons must have an access key, and none may be a menu's letter, since
    // Alt plus that letter would otherwise open the menu.
    for (const char* name : {"MatchCase", "WholeWords", "Replace", "ReplaceAll"}) {
      const QString text = w->FindBar1->findChild<QAbstractButton*>(name)->text();
      const int amp = text.indexOf(QLatin1Char('&'));
      QVERIFY2(amp >= 0, name);
      QVERIFY2(!menuKeys.contains(text.at(amp + 1).toLower()), name);
    }
  }

  // A Windows-1252 document takes only what its file can hold, as from the keyboard.
  void replacementsFitTheEncoding() {
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), "caf\xe9 x");
    // Replace1 opens the bar with the replace controls, as Ctrl+H does.
    w->Replace1->trigger();
    FindField(w)->setText(QStringLiteral("x"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    w->FindBar1->SetReplacement(QStringLiteral("€→"));
    w->FindBar1->ReplaceAll();
    // '€' is kept and '→' becomes '?', so the replacement is limited to what the document's
    // encoding can store.
    QCOMPARE(Text(*w), QStringLiteral("café €?"));
  }
};

class ValueFindTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FindFixture> f;

 private slots:
  // Each test function gets a new fixture, so ColumnStart and the rules file start fresh every
  // time.
  void init() { f = std::make_unique<FindFixture>(); }
  void cleanup() { f.reset(); }

  void runsAsEditorRanges_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("columnStart");
    QTest::addColumn<std::vector<FoundRange>>("runs");
    // "the cat" / "sat on a mat": cat sat and on a mat are worth 64, the 33.
    const QByteArray cat("the cat\r\nsat on a mat");
    // In editor positions the CRLF is one character. The run "cat\nsat" is 4..10 and takes in the
    // line break; "on a mat" is 12..19.
    QTest::newRow("worked example") << cat << "=64" << 0 << Ranges({{4, 7, 0}, {12, 8, 0}});
    // With two values, "the" (0..2) has target index 1, for 33. The runs are listed by start,
    // across targets.
    QTest::newRow("several targets")
        << cat << "=64,33" << 0 << Ranges({{0, 3, 1}, {4, 7, 0}, {12, 8, 0}});
    // With ColumnStart at 5, only the run on the second line is found. The run from "cat" into
    // "sat" at the next line's start is not.
    QTest::newRow("Ignore Columns") << cat << "=64" << 5 << Ranges({{12, 8, 0}});
    QTest::newRow("overlapping runs from one word")
        << QByteArray("a a a") << "=1,2" << 0
        << Ranges({{0, 1, 0}, {0, 3, 1}, {2, 1, 0}, {2, 3, 1}, {4, 1, 0}});
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 cat\r\nsat") << "=64" << 0
                                  << Ranges({{5, 7, 0}});
    QTest::newRow("UTF-8, four-byte character") << QByteArray("\xf0\x9f\x98\x80 cat\r\nsat")
                                                << "=64" << 0 << Ranges({{0, 10, 0}, {3, 7, 0}});
    // An invalid value gives no runs. The test body then checks that the parse error is shown in
    // the status line.
    QTest::newRow("no number") << cat << "=6x" << 0 << Ranges({});
  }
  void runsAsEditorRanges() {
    QFETCH(QByteArray, file);
    QFETCH(QString, query);
    QFETCH(int, columnStart);
    QFETCH(std::vector<FoundRange>, runs);
    // ColumnStart is set on the frame before the document is opened and searched.
    f->frame->ColumnStart = columnStart;
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), file.toStdString());
    FindInBar(w, query);
    QCOMPARE(w->FindBar1->Matches(), runs);
    if (runs.empty()) {
      QCOMPARE(w->FindBar1->StatusText(), QStringLiteral("'6x' is not a valid integer value"));
      return;
    }
    // Each target has its own colour.
    for (const QTextEdit::ExtraSelection& h : w->Editor->extraSelections()) {
      // Each highlight is matched to a run by its start and length only, and its background must
      // be the colour of that run's target index.
      const FoundRange at{h.cursor.selectionStart(),
                          h.cursor.selectionEnd() - h.cursor.selectionStart(), 0};
      const auto m = std::find_if(runs.begin(), runs.end(), [&](const FoundRange& r) {
        return r.start == at.start && r.length == at.length;
      });
      QVERIFY(m != runs.end());
      QCOMPARE(h.format.background().color(), FindBar::HighlightColor(m->target));
    }
  }

  void enterSelectsWholeRunsInDocumentOrder() {
    TEditForm* w = f->Open(QStringLiteral("cat.txt"), "the cat\r\nsat on a mat");
    FindInBar(w, QStringLiteral("=64"));
    // Return selects a whole run, across its line break, and the window title shows the value of
    // the selected text.
    Press(Qt::Key_Return);
    QCOMPARE(Selected(w), QStringLiteral("cat") + kBreak + QStringLiteral("sat"));
    QCOMPARE(w->FindBar1->StatusText(), QStringLiteral("1 of 2"));
    QVERIFY(w->windowTitle().endsWith(QStringLiteral("[Selected text: 64]")));
    Press(Qt::Key_Return);
    QCOMPARE(Selected(w), QStringLiteral("on a mat"));
    // Shift+Return goes back to the first run in document order.
    Press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(Selected(w), QStringLiteral("cat") + kBreak + QStringLiteral("sat"));
  }

  void equalsAloneTakesTheSelectionsValue() {
    TEditForm* w = f->NewWith(QStringLiteral("The dog the cat 42"));
    // The selection covers 8..10. '=' alone searches for its value, 33, which matches both "The"
    // at 0 and "the" at 8.
    Select(*w, 8, 11);  // "the", 33
    w->Find1->trigger();
    FindField(w)->setText(QStringLiteral("="));
    QTRY_VERIFY(!w->FindBar1->Searching());
    QCOMPARE(w->FindBar1->Matches(), Ranges({{0, 3, 0}, {8, 3, 0}}));
    // The selection equals the second match, so the count reads "2 of 2".
    QCOMPARE(w->FindBar1->StatusText(), QStringLiteral("2 of 2"));

    // Without a selection there is no value to find (not the value 0 of nothing).
    Select(*w, 2, 2);
    // Typing "=0" does find a run worth 0, "42" at 16.
    FindField(w)->setText(QStringLiteral("=0"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    QCOMPARE(w->FindBar1->Matches(), Ranges({{16, 2, 0}}));
    FindField(w)->setText(QStringLiteral("="));
    QTRY_VERIFY(!w->FindBar1->Searching());
    // '=' alone with no selection gives no matches, rather than a search for the value 0.
    QVERIFY(w->FindBar1->Matches().empty());
  }

  void missingRulesAreCreatedAsForTheReports() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat sat"));
    // Removing rules.txt and resetting the scripted dialogs make sure that the message counted
    // below comes from this search.
    QFile::remove(f->Path("rules.txt"));
    f->dialogs.Reset();
    w->Find1->trigger();
    FindField(w)->setText(QStringLiteral("=64"));
    // With the rules missing, no search starts, so Searching is false at once and the matches stay
    // empty.
    QVERIFY(!w->FindBar1->Searching());
    QVERIFY(w->FindBar1->Matches().empty());
    const auto messages = f->dialogs.AskedOf(ScriptedDialogs::Kind::Message);
    QVERIFY(!messages.empty());
    QCOMPARE(messages[0].text, QString::fromLatin1(kRulesMissingMessage));
    // The default rules are written to rules.txt and opened as the newest window.
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string(DefaultRulesText()));
    QCOMPARE(f->Newest()->FileName(), QStringLiteral("rules.txt"));
    // The message is shown only once.
    QCOMPARE(messages.size(), std::size_t{1});
  }

  void anEditDuringTheSearchGivesTheRunsOfTheNewText() {
    QString text;
    // 40000 lines of 21 characters give 840000 characters, enough for the search to still be
    // running when the keys are typed.
    for (int i = 0; i < 40000; ++i) text += QStringLiteral("the cat sat on a mat\n");
    TEditForm* w = f->NewWith(text);
    MoveCaret(*w, QTextCursor::Start);
    w->Find1->trigger();
    QSignalSpy ready(w->FindBar1, &FindBar::MatchesReady);
    FindField(w)->setText(QStringLiteral("=64"));
    QVERIFY(w->FindBar1->Searching());
    w->Editor->setFocus();
    // "zz " is typed at the start while the first search is still running, which shifts every
    // position by 3.
    QTest::keyClicks(w->Editor, QStringLiteral("zz "));
    QTRY_VERIFY_WITH_TIMEOUT(!w->FindBar1->Searching(), 20000);
    // Only the search over the edited text answered.
    QCOMPARE(ready.count(), 1);
    const std::string bytes =
        platform::EncodeDocument(Text(*w), TextEncoding::Utf8);
    QCOMPARE(w->FindBar1->Matches(),
             shell::FindValueRuns(bytes, TextEncoding::Utf8, 0, LoadRuleTable(), {64}));
    // In "zz the cat sat", "cat" starts at 7.
    QCOMPARE(w->FindBar1->Matches().front().start, 7);  // "cat sat" after "zz the "
  }
};

class SearchResultJumpTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FindFixture> f;

 private slots:
  void init() { f = std::make_unique<FindFixture>(); }
  void cleanup() { f.reset(); }

  void resultLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("words");
    // The words before "  = N" on a result line are returned only when N equals the asked target,
    // 64.
    QTest::newRow("plain") << QByteArray("on a mat  = 64") << QStringList{"on", "a", "mat"};
    // HTML tags around the line are stripped before the words are read.
    QTest::newRow("HTML") << QByteArray("<P>cat sat  = 64</P>") << QStringList{"cat", "sat"};
    QTest::newRow("another target") << QByteArray("cat sat  = 65") << QStringList{};
    // A line without "= N", such as a header, gives no words.
    QTest::newRow("header") << QByteArray("<HTML><TITLE>x</TITLE>") << QStringList{};
  }
  void resultLines() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, words);
    QStringList got;
    for (const std::string& w : shell::ResultLineWords(line.toStdString(), 64))
      got << QString::fromStdString(w);
    QCOMPARE(got, words);
  }

  void enterAndDoubleClickSelectTheRunInTheSource() {
    TEditForm* source = f->Open(QStringLiteral("cat.txt"), "the cat\r\nsat on a mat, cat sat");
    // The input dialog is answered before the command runs, so the prompt for the target gets 64.
    f->dialogs.AnswerInput(QStringLiteral("64"));
    source->Searchforresult1->trigger();
    TEditForm* result = f->Newest();
    QVERIFY(result != source);
    // The result window lists one line per run in the source, in source order, with its words on
    // one line and "  = 64".
    QCOMPARE(Text(*result), QStringLiteral("cat sat  = 64\non a mat  = 64\n"));

    // Enter on the second line: the source window comes up with the run selected.
    result->Editor->setFocus();
    QTextCursor c = Caret(*result);
    // Position 16 is in the result's second line, which starts at 14, after the 13 characters of
    // the first line and its '\n'.
    c.setPosition(16);
    SetCaret(*result, c);
    Press(Qt::Key_Return);
    QCOMPARE(Selected(source), QStringLiteral("on a mat"));
    // Enter also makes the source the active subwindow, and it leaves the result window
    // unmodified.
    QCOMPARE(f->frame->ClientArea->activeSubWindow(), source);
    QVERIFY(!result->Doc().Modified());

    // A double-click on the first line: its first run, not the later one of the same text.
    const QRect first = result->Editor->cursorRect(QTextCursor(result->Doc().Text()));
    QTest::mouseDClick(result->Editor->viewport(), Qt::LeftButton, {},
                       first.center() + QPoint(4, 0));
    QCOMPARE(Selected(source), QStringLiteral("cat") + kBreak + QStringLiteral("sat"));
    // The source holds "cat sat" twice. The jump picks the first run, "cat\nsat" at 4, not the
    // later same text on one line.
    QCOMPARE(Caret(*source).selectionStart(), 4);
  }

  void aLineWhoseRunIsGoneLeavesEnterAlone() {
    TEditForm* source = f->Open(QStringLiteral("cat.txt"), "the cat\r\nsat on a mat");
    f->dialogs.AnswerInput(QStringLiteral("64"));
    source->Searchforresult1->trigger();
    QPointer<TEditForm> result = f->Newest();
    QTextCursor edit(source->Doc().Text());
    edit.setPosition(13);
    // Position 13 is the 'n' of "on" (12..13), so "on a mat" no longer exists in the source.
    edit.insertText(QStringLiteral("x"));  // "on" becomes "oxn"
    result->Editor->setFocus();
    QTextCursor c = Caret(*result);
    c.setPosition(16);
    SetCaret(*result, c);
    Press(Qt::Key_Return);
    QVERIFY(!Caret(*source).hasSelection());
    // With no run to jump to, Enter acts as a plain key in the result window and breaks its line
    // at 16, which also marks that window as modified.
    QCOMPARE(Text(*result), QStringLiteral("cat sat  = 64\non\n a mat  = 64\n"));

    // Closing the source takes its result windows with it; nothing is left to lead back.
    source->Doc().SetModified(false);
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);  // the result window was changed by Enter
    source->close();
    // The windows are deleted later, so the pending deletions run before the QPointer is checked
    // for null.
    ProcessDeletions();
    QVERIFY(!result);
  }
};

int main(int argc, char** argv) {
  // One QApplication serves all four suites. RunSuites runs them in this order and receives the
  // command-line arguments.
  QApplication app(argc, argv);
  FindModelTest model;
  FindBarTest bar;
  ValueFindTest value;
  SearchResultJumpTest jump;
  return RunSuites(argc, argv, {&model, &bar, &value, &jump});
}

#include "find_tests.moc"
