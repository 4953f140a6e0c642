// The editing and tool commands of a document window: the Edit menu and its enabling in
// the menu, the pop-up menu and the shortcuts; Sort selection; Font, HTML output, Ignore
// Columns; Print and Printer setup (printed to PDF files); Browser view and Calculator.
#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QtTest>
#include <random>
#include <stdexcept>

#include "ShellFixture.h"
#include "SuiteMain.h"
#include "window/TextReplacement.h"
#include "tally/collation.h"
#include "tally/line_sort.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;

namespace {

// The system clipboard is shared by all windows, and the tests read and write it directly.
QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

// The clipboard with something on it that is not text.
void ClipboardWithoutText() {
  // A 2×2 red image puts content on the clipboard that has no text, the case in which Paste is
  // disabled.
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  Clipboard()->setImage(image);
}

// A key pressed on the keyboard: it goes to whatever has the focus.
void PressCtrl(Qt::Key key) {
  // QVERIFY inside a void helper returns only from the helper, so a missing focus widget fails the
  // test without sending the key.
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus);
  QTest::keyClick(focus, key, Qt::ControlModifier);
}

QString RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  // Runs the tool for at most 30 seconds. A timeout or a nonzero exit gives the marker "<tool
  // failed>", which matches no expected page text or field, so the comparisons fail and the run
  // goes on.
  p.start(tool, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(tool);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page of a PDF file, as pdftotext reads it.
QStringList PdfPages(const QString& path) {
  // With "-" as its output, pdftotext writes to standard output and ends each page with a form
  // feed. The empty piece after the last form feed is dropped so the list size is the page count.
  QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// One field of pdfinfo's answer ("Title", "Pages", "Page size").
QString PdfInfo(const QString& path, const QString& field) {
  // With MultilineOption, ^ and $ match at each line of pdfinfo's output. The value is what
  // follows "Field:", trimmed; a missing field gives an empty string.
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
  return line.match(RunTool(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// Lines are trimmed and blank ones dropped, so pdftotext's layout spacing does not affect the
// comparisons.
QStringList NonEmptyLines(const QString& page) {
  QStringList lines;
  for (const QString& line : page.split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  return lines;
}

}  // namespace

// QtTest runs init before and cleanup after each slot, so every test gets a fresh fixture and
// frame.
class EditingToolsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  // A new window holding text, unchanged, active and with the keyboard focus.
  TEditForm* Window(const QString& text = {}) {
    // New makes the window; its text is loaded and marked unchanged so a test can see whether a
    // command changes it. Waiting for the frame to become active matters because PressCtrl sends
    // keys to whatever has the focus; if it never becomes active, a warning is logged and the test
    // goes on.
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    LoadText(*w, text);
    w->Doc().SetModified(false);
    f->frame->activateWindow();
    if (!QTest::qWaitForWindowActive(f->frame)) qWarning("the frame window is not active");
    w->Editor->setFocus();
    return w;
  }

  // The system's default printer writes PDF files to path.
  void PrinterWritesTo(const QString& path) {
    // Replaces the system's default printer with a callback that sends output to a PDF file at
    // path. Returning true reports a default printer as present; the printer setup test makes it
    // absent by returning false.
    f->application->printer().SetSystemDefault([path](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      return true;
    });
  }

 private slots:
  void init() {
    f = std::make_unique<ShellFixture>();
    f->StartFrame();
  }
  void cleanup() {
    // Whatever a failed test left open.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    f.reset();
  }

  // The enabling runs when the Edit menu opens (mouse or keyboard) and when the pop-up
  // menu pops up on the right button's release.
  void enablingFollowsSelectionAndClipboard_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("clipboardText");
    QTest::newRow("nothing selected, text on the clipboard") << false << true;
    QTest::newRow("nothing selected, no text on the clipboard") << false << false;
    QTest::newRow("selection, text on the clipboard") << true << true;
    QTest::newRow("selection, no text on the clipboard") << true << false;
  }
  void enablingFollowsSelectionAndClipboard() {
    QFETCH(bool, selected);
    QFETCH(bool, clipboardText);
    TEditForm* w = Window(QStringLiteral("some text"));
    auto states = [&](const QList<QAction*>& items) {
      QList<bool> enabled;
      for (QAction* item : items) enabled << item->isEnabled();
      return enabled;
    };
    // Expected states in menu order: Cut, Copy and Delete follow the selection, Paste follows text
    // on the clipboard, and Select all and Sort selection are always on. The popup has only Cut,
    // Copy and Paste.
    const QList<bool> menu{selected, selected, clipboardText, selected, true, true};
    const QList<bool> popup{selected, selected, clipboardText};
    const QList<QAction*> menuItems{w->Cut1,    w->Copy1,      w->Paste1,
                                    w->Delete1, w->Selectall1, w->Sortselection1};
    const QList<QAction*> popupItems{w->Cut2, w->Copy2, w->Paste2};
    // Each time, the states left behind are the wrong ones, so only the enabling can set them.
    auto reset = [&] {
      // The first four menu items and all three popup items are set to the opposite of what is
      // expected; Select all and Sort keep their states. Then the selection (characters 0 to 4, or
      // a caret at 3) and the clipboard are set.
      for (int i = 0; i < 4; ++i) menuItems[i]->setEnabled(!menu[i]);
      for (int i = 0; i < 3; ++i) popupItems[i]->setEnabled(!popup[i]);
      if (selected) Select(*w, 0, 4);
      else Select(*w, 3, 3);
      if (clipboardText) Clipboard()->setText(QStringLiteral("clip"));
      else ClipboardWithoutText();
    };

    reset();
    // This opens the Edit menu through the menu bar, the way a mouse click would.
    f->frame->menuBar()->setActiveAction(w->Edit1->menuAction());
    QTRY_VERIFY(w->Edit1->isVisible());
    QCOMPARE(states(menuItems), menu);
    w->Edit1->hide();

    reset();
    // By keyboard: File by its access key, then the next menu along ("&Edit" shares its
    // key with "&Enumeration").
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(w->File1->isVisible());
    QTest::keyClick(w->File1, Qt::Key_Right);
    QTRY_VERIFY(w->Edit1->isVisible());
    QCOMPARE(states(menuItems), menu);
    w->Edit1->hide();

    reset();
    QWidget* area = w->Editor->viewport();
    // The popup must not open on the press, only when the right button is released.
    QTest::mousePress(area, Qt::RightButton, {}, QPoint(20, 10));
    QVERIFY(!w->PopupMenu1->isVisible());  // not on the press
    QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(20, 10));
    QTRY_VERIFY(w->PopupMenu1->isVisible());
    QCOMPARE(states(popupItems), popup);
    w->PopupMenu1->hide();
    QVERIFY(f->Errors().isEmpty());
  }

  void selectAllAndSortAreAvailableInAnEmptyWindow() {
    TEditForm* w = Window();
    // Edit1Click is called as the menu would call it, with the menu's action as the sender.
    w->Edit1Click(w->Edit1->menuAction());
    QVERIFY(w->Selectall1->isEnabled());
    QVERIFY(w->Sortselection1->isEnabled());
    // Both commands run on empty text without changing it or marking it changed.
    w->Selectall1->trigger();
    w->Sortselection1->trigger();
    QVERIFY(w->Doc().Text()->toRawText().isEmpty());
    QVERIFY(!w->Doc().Modified());
  }

  void ctrlCWithoutSelectionLeavesTheClipboard() {
    TEditForm* w = Window(QStringLiteral("abc"));
    Clipboard()->setText(QStringLiteral("kept"));
    // Copy starts enabled though nothing is selected. Ctrl+C runs the enabling first, which
    // disables Copy, so nothing is copied and the clipboard keeps its text.
    QVERIFY(w->Copy1->isEnabled());
    PressCtrl(Qt::Key_C);
    QCOMPARE(Clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(!w->Copy1->isEnabled());  // the enabling ran first
  }

  void ctrlXCutsEvenAfterTheMenuOpenedWithNothingSelected() {
    TEditForm* w = Window(QStringLiteral("abcd"));
    // The menu, opened with nothing selected, disables Cut. The later selection still counts,
    // because Ctrl+X reruns the enabling before it cuts.
    w->Edit1Click(w->Edit1->menuAction());
    QVERIFY(!w->Cut1->isEnabled());
    Select(*w, 1, 3);
    PressCtrl(Qt::Key_X);
    QVERIFY(w->Cut1->isEnabled());  // enabled by the enabling the key ran
    QCOMPARE(Clipboard()->text(), QStringLiteral("bc"));
    QCOMPARE(Text(*w), QStringLiteral("ad"));
    QVERIFY(w->Doc().Modified());
    // The editor's own keys still work: undo, and Del.
    PressCtrl(Qt::Key_Z);
    QCOMPARE(Text(*w), QStringLiteral("abcd"));
    Select(*w, 0, 0);
    QTest::keyClick(w->Editor, Qt::Key_Delete);
    QCOMPARE(Text(*w), QStringLiteral("bcd"));
  }

  void pasteIsDisabledExactlyWhenTheClipboardHoldsNoText() {
    TEditForm* w = Window(QStringLiteral("ab"));
    Select(*w, 1, 1);
    ClipboardWithoutText();
    // With no text on the clipboard, Ctrl+V disables Paste and leaves the document unchanged. With
    // text it pastes at the caret, between a and b.
    PressCtrl(Qt::Key_V);
    QVERIFY(!w->Paste1->isEnabled());
    QCOMPARE(Text(*w), QStringLiteral("ab"));
    QVERIFY(!w->Doc().Modified());
    Clipboard()->setText(QStringLiteral("X"));
    PressCtrl(Qt::Key_V);
    QVERIFY(w->Paste1->isEnabled());
    QCOMPARE(Text(*w), QStringLiteral("aXb"));
    QVERIFY(w->Doc().Modified());
  }

  void ctrlDDeletesTheSelectionAndCtrlASelectsAll() {
    TEditForm* w = Window(QStringLiteral("one two"));
    Clipboard()->setText(QStringLiteral("kept"));
    // Characters 3 to 7 are " two". Ctrl+D deletes them without touching the clipboard.
    PressCtrl(Qt::Key_D);  // nothing selected: nothing happens
    QCOMPARE(Text(*w), QStringLiteral("one two"));
    Select(*w, 3, 7);
    PressCtrl(Qt::Key_D);
    QCOMPARE(Text(*w), QStringLiteral("one"));
    QCOMPARE(Clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(w->Doc().Modified());
    // Ctrl+A selects the whole remaining text, and Ctrl+C then copies it.
    PressCtrl(Qt::Key_A);
    QCOMPARE(Caret(*w).selectedText(), QStringLiteral("one"));
    PressCtrl(Qt::Key_C);
    QCOMPARE(Clipboard()->text(), QStringLiteral("one"));
  }

  void menuCommandsWorkOnTheirWindow() {
    TEditForm* w = Window(QStringLiteral("alpha\nbeta"));
    // Characters 0 to 6 are "alpha" and the break. Copy puts the break on the clipboard as "\n"
    // and does not mark the document changed.
    Select(*w, 0, 6);
    w->Copy1->trigger();
    QCOMPARE(Clipboard()->text(), QStringLiteral("alpha\n"));
    QVERIFY(!w->Doc().Modified());
    w->Delete1->trigger();
    QCOMPARE(Text(*w), QStringLiteral("beta"));
    MoveCaret(*w, QTextCursor::End);
    // The popup's Paste and Cut items act on the same window as the menu's.
    w->Paste2->trigger();
    QCOMPARE(Text(*w), QStringLiteral("betaalpha\n"));
    w->Selectall1->trigger();
    w->Cut2->trigger();
    QVERIFY(w->Doc().Text()->toRawText().isEmpty());
    QCOMPARE(Clipboard()->text(), QStringLiteral("betaalpha\n"));
  }

  void aShortcutActsOnTheActiveWindowOnly() {
    TEditForm* first = Window(QStringLiteral("first"));
    Select(*first, 0, 5);
    // The second window becomes the active one. Ctrl+X cuts "sec" from it and leaves the first
    // window untouched.
    TEditForm* second = Window(QStringLiteral("second"));
    Select(*second, 0, 3);
    QCOMPARE(f->frame->ClientArea->activeSubWindow(), second);
    PressCtrl(Qt::Key_X);
    QCOMPARE(Clipboard()->text(), QStringLiteral("sec"));
    QCOMPARE(Text(*second), QStringLiteral("ond"));
    QCOMPARE(Text(*first), QStringLiteral("first"));
    QVERIFY(!first->Doc().Modified());

    // After the first window is activated and focused, Ctrl+C copies its selection and the second
    // window stays as it was after the cut.
    f->frame->ClientArea->setActiveSubWindow(first);
    first->Editor->setFocus();
    PressCtrl(Qt::Key_C);
    QCOMPARE(Clipboard()->text(), QStringLiteral("first"));
    QCOMPARE(Text(*second), QStringLiteral("ond"));
  }

  void sortOrdersEveryLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sorted");
    // Case is ignored. Lines equal but for case end in whatever order the quicksort's steps leave
    // them, which can swap them, as the next two rows show.
    QTest::newRow("case ignored, equal lines as the steps leave them")
        << QStringLiteral("b\nB\na\n") << QStringLiteral("a\nB\nb\n");
    QTest::newRow("two equal lines change places") << QStringLiteral("a\nA\n") << QStringLiteral("A\na\n");
    QTest::newRow("and back again") << QStringLiteral("A\na\n") << QStringLiteral("a\nA\n");
    // The sorted text always ends in a break, whether or not the input did, and an empty line
    // sorts first.
    QTest::newRow("no final line break") << QStringLiteral("pear\napple") << QStringLiteral("apple\npear\n");
    QTest::newRow("an empty line among them") << QStringLiteral("x\n\nb") << QStringLiteral("\nb\nx\n");
    QTest::newRow("a single line break") << QStringLiteral("\n") << QStringLiteral("\n");
    // The locale's collation gives Ete, été, zebra: accents weigh less than the letters.
    QTest::newRow("accents and punctuation by the locale")
        << QStringLiteral(u"zebra\n\u00e9t\u00e9\nEte\n") << QStringLiteral(u"Ete\n\u00e9t\u00e9\nzebra\n");
    // 4,000 m's, "tail" and 996 z's make 5,000 characters.
    const QString longLine = QString(4000, QLatin1Char('m')) + QStringLiteral("tail") + QString(996, QLatin1Char('z'));
    // Lines alike for longer than a collation key's first bytes tell, and a line shorter
    // than those bytes.
    const QString alike(40, QLatin1Char('q'));
    // After the forty shared q's the letters b, c, e and é decide the order of the long lines. The
    // lone "q", shorter than that shared part, comes first.
    QTest::newRow("lines alike in their first 40 letters")
        << alike + QStringLiteral(u"\u00e9\n") + alike + QStringLiteral("e\n") + alike + QStringLiteral("c\nq\n") +
               alike + QStringLiteral("b")
        << QStringLiteral("q\n") + alike + QStringLiteral("b\n") + alike + QStringLiteral("c\n") + alike +
               QStringLiteral("e\n") + alike + QStringLiteral(u"\u00e9\n");
    QTest::newRow("a 5,000-character line stays whole")
        << longLine + QStringLiteral("\nm\nn") << QStringLiteral("m\n") + longLine + QStringLiteral("\nn\n");
  }
  void sortOrdersEveryLine() {
    QFETCH(QString, text);
    QFETCH(QString, sorted);
    TEditForm* w = Window(text);
    // A small selection shows that Sort orders every line of the document, not only the selection.
    Select(*w, 0, 1);  // the selection plays no part
    w->Sortselection1->trigger();
    QCOMPARE(Text(*w), sorted);
    QVERIFY(w->Doc().Modified());
    QVERIFY(f->Errors().isEmpty());
    // One undo brings the text back.
    w->Undo1Click(nullptr);
    QCOMPARE(Text(*w), text);
  }

  void sortWithWordWrapSortsTheDisplayedRows() {
    TEditForm* w = Window();
    w->Wordwrap1Click(nullptr);
    // Words that fit a row alone, but not two together.
    const QFontMetricsF metrics(w->Editor->font());
    // room is the viewport width less 40 pixels. Each word repeats one letter as many times as
    // fits in room, so one word fills most of a row and two words cannot share a row.
    const qreal room = w->Editor->viewport()->width() - 40;
    QVERIFY(room > 200);
    auto word = [&](char letter) {
      const QChar c = QLatin1Char(letter);
      return QString(static_cast<qsizetype>(room / metrics.horizontalAdvance(c)), c);
    };
    const QString a = word('a'), b = word('b'), c = word('c');
    // The second paragraph "c a b" wraps into three displayed rows, so there are two blocks but
    // four rows. Sorting orders the rows, giving "a ", "b", "c " and "m". Each row keeps its
    // trailing space and becomes a line of its own.
    LoadText(*w, QStringLiteral("m\n") + c + QLatin1Char(' ') + a + QLatin1Char(' ') + b);
    QCOMPARE(w->Doc().Text()->blockCount(), 2);
    w->Sortselection1->trigger();
    QCOMPARE(Text(*w),
             a + QStringLiteral(" \n") + b + QStringLiteral("\n") + c + QStringLiteral(" \nm\n"));
  }

  // Enough lines for the keys to be made on two threads, alike for long stretches, with
  // accents, case, Hebrew, letters outside the BMP and empty lines: the order is the
  // quicksort's over the lines' whole collation keys, ties included, and one undo and
  // one redo step between the two texts.
  void sortOfManyLinesIsTheQuicksortOfWholeKeys() {
    // The pieces mix case, precomposed and combining accents, Hebrew, a letter outside the BMP,
    // and one piece without a trailing space.
    const QString pieces[] = {QStringLiteral("alpha "), QStringLiteral("Alpha "), QStringLiteral(u"\u00e9lan "),
                              QStringLiteral("elan "),  QStringLiteral(u"\u05e9\u05dc\u05d5\u05dd "),
                              QStringLiteral(u"\U0001D400 "), QStringLiteral(u"e\u0301"), QStringLiteral("zz")};
    // The fixed seed gives the same 30,000 lines on every run. Each line has 0 to 8 pieces, so
    // some lines are empty.
    std::mt19937 random(7);
    QStringList lines;
    for (int i = 0; i < 30'000; ++i) {
      QString line;
      for (auto n = random() % 9; n > 0; --n) line += pieces[random() % std::size(pieces)];
      lines << line;
    }
    const QString text = lines.join(QLatin1Char('\n'));
    TEditForm* w = Window(text);

    // The expected text is built independently of the command. Collation keys are made for the
    // document's encoding over each line's UTF-16, the quicksort's order is taken over the whole
    // keys, and each line is followed by '\n'.
    const Collation collation(w->Doc().Encoding());
    std::vector<std::string> keys;
    for (const QString& line : lines)
      keys.push_back(collation.SortKey(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                                           static_cast<std::size_t>(line.size()))));
    QString sorted;
    for (std::size_t i : QuicksortOrder(keys)) sorted += lines[static_cast<qsizetype>(i)] + QLatin1Char('\n');

    w->Sortselection1->trigger();
    QVERIFY(Text(*w) == sorted);
    QVERIFY(w->Doc().Modified());
    // Undo restores both the text and the unchanged flag, and Redo brings the sorted text back in
    // one step.
    w->Undo1Click(nullptr);
    QVERIFY(Text(*w) == text);
    QVERIFY(!w->Doc().Modified());
    w->Redo1Click(nullptr);
    QVERIFY(Text(*w) == sorted);
    QVERIFY(f->Errors().isEmpty());
  }

  // A new text that cannot be made leaves the text as it was, and the typing before it
  // still undoes.
  void replacementWhoseTextFailsKeepsTheText() {
    TEditForm* w = Window(QStringLiteral("one\ntwo"));
    // The X goes in at the caret, which is at the start after loading.
    QTest::keyClicks(w->Editor, QStringLiteral("X"));
    QTextDocument& document = *w->Doc().Text();
    bool thrown = false;
    try {
      // The text generator throws. The exception must pass out of ReplaceWholeText, and the
      // document must remain as the typing left it.
      shell::ReplaceWholeText(document, document.toRawText(), []() -> QString { throw std::runtime_error("none"); });
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(Text(*w), QStringLiteral("Xone\ntwo"));
    // After two undo steps the text is back as loaded, so the typing done before the failed
    // replacement still undoes.
    w->Undo1Click(nullptr);
    w->Undo1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral("one\ntwo"));
  }

  // Font, Cancel: no window changes, but the current font becomes this window's.
  void fontCancelledMakesThisWindowsFontCurrent() {
    TEditForm* w = Window(QStringLiteral("text"));
    // The window gets Courier New at size 11 while the frame's current font is still Arial.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(11);
    w->Editor->setFont(courier);
    QCOMPARE(f->frame->Font.family(), QStringLiteral("Arial"));
    // The cancelled Font dialog is offered the window's font, size included.
    f->dialogs.AnswerFont(std::nullopt);
    w->Font1->trigger();
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::Font);
    QCOMPARE(static_cast<int>(asked.size()), 1);
    QCOMPARE(asked[0].font.family(), QStringLiteral("Courier New"));
    QCOMPARE(asked[0].font.pointSize(), 11);
    QCOMPARE(w->Editor->font(), courier);
    // Cancelling leaves the window's font as it was but makes its family the frame's current font.
    // New windows take that family at size 8. When the frame stops, only the name is saved to
    // settings.
    QCOMPARE(f->frame->Font.family(), QStringLiteral("Courier New"));
    TEditForm* fresh = Window();
    QCOMPARE(fresh->Editor->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(fresh->Editor->font().pointSize(), 8);
    f->StopFrame();
    QCOMPARE(WithoutLayout(ReadBytes(f->SettingsPath())), std::string("[Font]\r\nName=Courier New\r\n"));
  }

  void fontConfirmedChangesThisWindowAndNewWindowsTakeTheName() {
    TEditForm* other = Window(QStringLiteral("other"));
    const QFont otherFont = other->Editor->font();
    TEditForm* w = Window(QStringLiteral("this"));
    // A bold DejaVu Serif at size 12 is chosen in w's dialog. w takes it whole, the other window
    // keeps its font, and the frame's font becomes the choice.
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    f->dialogs.AnswerFont(chosen);
    w->Font1->trigger();
    QCOMPARE(w->Editor->font(), chosen);
    QCOMPARE(other->Editor->font(), otherFont);
    QCOMPARE(f->frame->Font, chosen);
    TEditForm* fresh = Window();
    // New windows take only the family, at size 8 and not bold.
    QCOMPARE(fresh->Editor->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(fresh->Editor->font().pointSize(), 8);
    QVERIFY(!fresh->Editor->font().bold());
  }

  void htmlOutputToggledPerWindow() {
    TEditForm* w = Window();
    TEditForm* other = Window();
    // HTML output is a checked toggle kept per window: triggering it in w leaves the other window
    // unchecked, and a second trigger clears it.
    QVERIFY(!w->HTMLoutput1->isChecked());
    w->HTMLoutput1->trigger();
    QVERIFY(w->HTMLoutput1->isChecked());
    QVERIFY(!other->HTMLoutput1->isChecked());
    w->HTMLoutput1->trigger();
    QVERIFY(!w->HTMLoutput1->isChecked());
  }

  void ignoreColumnsAsksForTheColumnStart() {
    TEditForm* w = Window();
    // The answer "4" sets the column start to 5, one more than the number typed; a cancelled
    // question sets it to 0.
    f->dialogs.AnswerInput(QStringLiteral("4"));
    w->IgnoreColumns1->trigger();
    QCOMPARE(f->frame->ColumnStart, 5);
    f->dialogs.AnswerInput(std::nullopt);
    w->IgnoreColumns1->trigger();
    QCOMPARE(f->frame->ColumnStart, 0);
    QCOMPARE(f->dialogs.AskedOf(ScriptedDialogs::Kind::Input).back().value, QStringLiteral("9"));
  }

  void withoutAPrinterNoDialogOpens() {
    TEditForm* w = Window(QStringLiteral("text"));
    // With no default printer, Print and Printer setup each report the same error and open no
    // dialog.
    w->Print1->trigger();
    w->Printersetup1->trigger();
    const QString error = QStringLiteral("There is no default printer currently selected.");
    QCOMPARE(f->Errors(), QStringList({error, error}));
    QVERIFY(f->dialogs.AskedOf(ScriptedDialogs::Kind::Print).empty());
    QVERIFY(f->dialogs.AskedOf(ScriptedDialogs::Kind::PrinterSetup).empty());
  }

  // Numbered lines fill pages whole, page after page, with no margins of our own.
  // Without a printer File offers Export as PDF, which writes the pages Print would print.
  void exportAsPdfWithoutAPrinter() {
    TEditForm* w = Window();
    QStringList lines;
    // 150 numbered lines that hold right-to-left letters, enough for more than one page.
    for (int i = 0; i < 150; ++i) lines << QStringLiteral("line %1 \u05e9\u05dc\u05d5\u05dd").arg(i);
    LoadText(*w, lines.join(QLatin1Char('\n')));
    w->Doc().Name(f->Path("letters.txt"));
    // Emitting aboutToShow runs the File menu's update; with no printer it shows Export as PDF.
    emit w->File1->aboutToShow();
    QVERIFY(w->ExportPDF1->isVisible());
    const QString exported = f->Path("exported.pdf");
    f->dialogs.AnswerFile(exported);
    w->ExportPDF1->trigger();
    QVERIFY(f->Errors().isEmpty());
    // Export asks with a save dialog that proposes the document's name with .pdf in place of .txt,
    // without the folder.
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::File);
    QCOMPARE(asked.back().request.kind, platform::FileDialogRequest::Kind::Save);
    QCOMPARE(asked.back().request.fileName, QStringLiteral("letters.pdf"));
    const QStringList pages = PdfPages(exported);
    QVERIFY(pages.size() > 1);
    // The PDF's title is the first 31 characters of the window's file name, the same rule the
    // print job's name follows.
    QCOMPARE(PdfInfo(exported, QStringLiteral("Title")), w->FileName().left(31));

    // The same pages as a printer gives; with one, the item is gone.
    const QString printed = f->Path("printed.pdf");
    // Once a default printer exists, printing gives the same page texts as the export, and the
    // File menu hides Export as PDF.
    PrinterWritesTo(printed);
    f->dialogs.AnswerPrint(ScriptedDialogs::PrinterChoice{});
    w->Print1->trigger();
    QCOMPARE(PdfPages(printed), pages);
    emit w->File1->aboutToShow();
    QVERIFY(!w->ExportPDF1->isVisible());
  }

  void exportAsPdfCancelledOrUnwritable() {
    TEditForm* w = Window(QStringLiteral("text"));
    // A cancelled dialog exports nothing and shows no error; a path in a missing folder shows the
    // create error.
    f->dialogs.AnswerFile(std::nullopt);
    w->ExportPDF1->trigger();
    QVERIFY(f->Errors().isEmpty());
    const QString missingFolder = f->Path("no such folder/x.pdf");
    f->dialogs.AnswerFile(missingFolder);
    w->ExportPDF1->trigger();
    QCOMPARE(f->Errors(), QStringList{"Cannot create file " + missingFolder + "."});
  }

  void printFillsPagesWithWholeLines() {
    const QString pdf = f->Path("out.pdf");
    PrinterWritesTo(pdf);
    TEditForm* w = Window();
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSize(10);
    w->Editor->setFont(mono);

    QPrinter& printer = f->application->printer().Printer();
    // Lines per page is the full page height in printer pixels, with no margins, divided by the
    // font's line height at printer resolution rounded up. For example, a 3,508-pixel page with
    // 50-pixel lines gives 70 lines.
    const qreal pageHeight = printer.pageLayout().fullRectPixels(printer.resolution()).height();
    const qreal lineHeight = std::ceil(QFontMetricsF(mono, &printer).height());
    const int perPage = static_cast<int>(pageHeight / lineHeight);
    QVERIFY(perPage > 20);
    // With 70 lines per page, for example, this is 143 lines: two full pages and a third page of
    // three lines.
    const int count = 2 * perPage + 3;  // two full pages and three lines
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0'));
    LoadText(*w, lines.join(QLatin1Char('\n')));

    f->dialogs.AnswerPrint(ScriptedDialogs::PrinterChoice{});
    w->Print1->trigger();
    QVERIFY(f->Errors().isEmpty());
    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    QStringList printed;
    for (int p = 0; p < pages.size(); ++p) {
      const QStringList onPage = NonEmptyLines(pages[p]);
      // Pages one and two hold exactly perPage lines each and the third holds 3. Together they
      // give the lines in order, none split or lost.
      QCOMPARE(onPage.size(), p < 2 ? perPage : 3);
      printed += onPage;
    }
    QCOMPARE(printed, lines);
  }

  void printWrapsLongLinesAtThePageWidth() {
    const QString pdf = f->Path("wrap.pdf");
    PrinterWritesTo(pdf);
    TEditForm* w = Window();
    QStringList words;
    for (int i = 0; i < 200; ++i) words << QStringLiteral("w%1").arg(i);
    // 200 words on one line, with word wrap off in the editor. Printing still wraps them at the
    // page width into several rows on one page, and the rows joined back give the words in order.
    LoadText(*w, words.join(QLatin1Char(' ')));
    QVERIFY(!w->Editor->WordWrap());
    f->dialogs.AnswerPrint(ScriptedDialogs::PrinterChoice{});
    w->Print1->trigger();
    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList rows = NonEmptyLines(pages[0]);
    QVERIFY(rows.size() > 1);
    QCOMPARE(rows.join(QLatin1Char(' ')).simplified(), words.join(QLatin1Char(' ')));
  }

  void printJobIsNamedAfterTheFile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("jobName");
    // A 32-character folder and 28 x's make a 60-character path, and the job name is its first 31
    // characters. An unsaved window's job is named Untitled.
    const QString path = QStringLiteral("/home/someone/documents/letters/") + QString(28, QLatin1Char('x'));
    QVERIFY(path.size() == 60);
    QTest::newRow("60-character path") << path << path.left(31);
    QTest::newRow("unsaved") << QStringLiteral("Untitled") << QStringLiteral("Untitled");
  }
  void printJobIsNamedAfterTheFile() {
    QFETCH(QString, fileName);
    QFETCH(QString, jobName);
    const QString pdf = f->Path("named.pdf");
    PrinterWritesTo(pdf);
    TEditForm* w = Window(QStringLiteral("text"));
    w->Doc().Name(fileName);
    f->dialogs.AnswerPrint(ScriptedDialogs::PrinterChoice{});
    w->Print1->trigger();
    // The name reaches both the printer's document name and the PDF's title.
    QCOMPARE(f->application->printer().Printer().docName(), jobName);
    QCOMPARE(PdfInfo(pdf, QStringLiteral("Title")), jobName);
  }

  void printCancelledPrintsNothing() {
    const QString pdf = f->Path("none.pdf");
    PrinterWritesTo(pdf);
    TEditForm* w = Window(QStringLiteral("text"));
    // A cancelled print dialog writes no file and shows no error.
    f->dialogs.AnswerPrint(std::nullopt);
    w->Print1->trigger();
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(f->Errors().isEmpty());
  }

  // Printer setup's choice serves every later print, from any window, also when the
  // system's default printer has gone since.
  void printerSetupChoiceServesEveryWindow() {
    const QString pdf = f->Path("setup.pdf");
    PrinterWritesTo(pdf);
    TEditForm* first = Window(QStringLiteral("first"));
    // Printer setup is first cancelled, then confirmed with landscape. After that the system
    // default is made absent.
    f->dialogs.AnswerPrinterSetup(std::nullopt);
    first->Printersetup1->trigger();
    f->dialogs.AnswerPrinterSetup(
        [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); });
    first->Printersetup1->trigger();
    f->application->printer().SetSystemDefault([](QPrinter&) { return false; });

    TEditForm* second = Window(QStringLiteral("second"));
    f->dialogs.AnswerPrint(ScriptedDialogs::PrinterChoice{});
    // Printing from a different window still works through the printer chosen in setup, and the
    // page holds that window's text.
    second->Print1->trigger();
    QVERIFY(f->Errors().isEmpty());
    QCOMPARE(NonEmptyLines(PdfPages(pdf).value(0)), QStringList{"second"});
    // pdfinfo gives the page size as width, "x", height and unit; a width greater than the height
    // means landscape.
    const QStringList size = PdfInfo(pdf, QStringLiteral("Page size")).split(QLatin1Char(' '));
    QVERIFY2(size.size() > 2 && size[0].toDouble() > size[2].toDouble(), qPrintable(size.join(' ')));
  }

  void browserViewWritesTheDocumentAndOpensIt() {
    TEditForm* first = Window();
    LoadText(*first, QStringLiteral("<p>first</p>"));
    TEditForm* second = Window();
    WriteBytes(f->Path("old.html"), "<p>caf\xe9</p>\r\n<p>two");
    // The second window opens a Windows-1252 file with a CR LF break.
    second->OpenFile(f->Path("old.html"));
    first->Browserview1->trigger();
    // Each Browser view writes its window's document to $_temp.html in the current directory as
    // file bytes, with 0xe9 and CR LF kept. It then asks the launcher to open the file by that
    // relative name and starts no program.
    QCOMPARE(ReadBytes(f->Path("$_temp.html")), std::string("<p>first</p>"));
    second->Browserview1->trigger();
    QCOMPARE(ReadBytes(f->Path("$_temp.html")), std::string("<p>caf\xe9</p>\r\n<p>two"));
    QCOMPARE(f->launcher.Opened, QStringList({"$_temp.html", "$_temp.html"}));
    QVERIFY(f->launcher.Started.isEmpty());
    QVERIFY(f->Errors().isEmpty());
  }

  void browserViewThatCannotWriteLaunchesNothing() {
    TEditForm* w = Window(QStringLiteral("text"));
    // The current directory becomes a folder without write permission, so $_temp.html cannot be
    // created. The error names the file relatively, and nothing is opened.
    QDir(f->dir.path()).mkdir(QStringLiteral("locked"));
    QDir::setCurrent(f->Path("locked"));
    QFile::setPermissions(f->Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    w->Browserview1->trigger();
    QCOMPARE(f->Errors(), QStringList{"Cannot create file $_temp.html."});
    QVERIFY(f->launcher.Opened.isEmpty());
  }

  void calculatorStartsTheFirstOneOnTheSearchPath() {
    const QByteArray path = qgetenv("PATH");
    // PATH is restored when the test ends, even after a failed check.
    auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    QDir(f->dir.path()).mkdir(QStringLiteral("bin"));
    // Three executable scripts: two calculators and one other program. kcalc is started although
    // xcalc is also present, matching the order of names in the error below, where kcalc comes
    // before xcalc.
    for (const char* name : {"xcalc", "kcalc", "notes"}) {
      const QString file = f->Path(QStringLiteral("bin/") + QLatin1String(name));
      WriteBytes(file, "#!/bin/sh\n");
      QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TEditForm* w = Window();
    qputenv("PATH", f->Path("bin").toLocal8Bit());
    w->Calculator1->trigger();
    QCOMPARE(f->launcher.Started, QStringList{f->Path("bin/kcalc")});

    QVERIFY(f->Errors().isEmpty());

    // With no calculator on PATH nothing more is started, and one error lists every name tried.
    qputenv("PATH", f->Path("nowhere").toLocal8Bit());
    w->Calculator1->trigger();
    QCOMPARE(f->launcher.Started.size(), 1);
    QCOMPARE(f->Errors(), QStringList{"No calculator found (tried gnome-calculator, kcalc, galculator, "
                                      "mate-calc, qalculate-gtk, xcalc)"});
  }

  // No browser reads the page: the document's text is not left behind in it.
  void browserViewWithNothingToOpenItSays() {
    TEditForm* w = Window(QStringLiteral("<p>x</p>"));
    // NothingOpens makes the launcher report that no program opened the page. The error gives the
    // full path, and the file is deleted so the text is not left behind. Once opening works again,
    // the file is written as before.
    f->launcher.NothingOpens = true;
    w->Browserview1->trigger();
    QCOMPARE(f->launcher.Opened, QStringList{"$_temp.html"});
    QCOMPARE(f->Errors(), QStringList{"Cannot open " + f->Path("$_temp.html") + " in a browser."});
    QVERIFY(!QFileInfo::exists(f->Path("$_temp.html")));
    f->launcher.NothingOpens = false;
    w->Browserview1->trigger();
    QCOMPARE(ReadBytes(f->Path("$_temp.html")), std::string("<p>x</p>"));
  }
};

int main(int argc, char** argv) {
  // QApplication must exist before the test object and the fixture's widgets.
  QApplication app(argc, argv);
  EditingToolsTest tools;
  return RunSuites(argc, argv, {&tools});
}

#include "editing_tools_tests.moc"
