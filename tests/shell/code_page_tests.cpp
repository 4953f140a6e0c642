// Documents read in a code page the user chooses: shown as their letters, valued as UTF-8,
// saved back byte for byte.
#include <QClipboard>
#include <QLabel>
#include <QTableWidget>
#include <QTextBlock>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "document/Document.h"
#include "window/EncodingChoice.h"
#include "ShellFixture.h"
#include "SuiteMain.h"
#include "values/FrameValues.h"
#include "values/UnvaluedStatus.h"
#include "platform/DocumentCodec.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;

namespace {

// The explicit size keeps embedded NULs and high bytes, and QCOMPARE prints both arrays when they
// differ.
QByteArray Raw(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Picks the item of a menu of encodings, as the user would.
void Choose(QMenu* menu, const QString& caption) {
  // aboutToShow is sent first, so a menu that fills itself on showing has its items. If no item's
  // text matches, QFAIL fails the test and returns.
  emit menu->aboutToShow();
  for (QAction* item : menu->actions()) {
    if (item->text() != caption) continue;
    item->trigger();
    return;
  }
  QFAIL(qPrintable(QStringLiteral("no item ") + caption));
}

QString Caption(const TEditForm* w) { return w->windowTitle(); }

}  // namespace

// init and cleanup give each test slot a fresh fixture and frame window.
class CodePageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  TEditForm* OpenWithRules(const char* table, const std::string& bytes) {
    // An example table from TALLYMAKER_EXAMPLE_RULES replaces rules.txt before the document opens.
    WriteBytes(f->Path("rules.txt"),
               ReadBytes(QStringLiteral(TALLYMAKER_EXAMPLE_RULES "/%1.txt").arg(table)));
    return f->Open(QStringLiteral("doc.txt"), bytes);
  }
  QString SelectAllCaption(TEditForm* w) {
    // Select All runs first, so the caption shows the value of the whole text.
    w->Selectall1Click(nullptr);
    return Caption(w);
  }
  QStringList Messages() const {
    QStringList texts;
    // Only the texts of message boxes, in the order they were asked.
    for (const auto& q : f->dialogs.AskedOf(platform::ScriptedDialogs::Kind::Message)) texts << q.text;
    return texts;
  }

 private slots:
  void init() {
    f = std::make_unique<ShellFixture>();
    f->StartFrame();
  }
  void cleanup() { f.reset(); }

  void everyCodePageRoundTripsEveryByte() {
    // Every byte except CR and LF, with '\n' added after byte values 63, 127, 191 and 255, the
    // ones where b % 64 == 63. Each code-page choice must decode this and encode it back
    // unchanged.
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
      if (b == '\r' || b == '\n') continue;
      bytes += static_cast<char>(b);
      if (b % 64 == 63) bytes += '\n';
    }
    for (const DocumentEncoding& encoding : DocumentEncoding::Choices()) {
      if (!encoding.IsCodePage()) continue;
      const auto doc = platform::DecodeDocumentAs(bytes, encoding);
      QVERIFY(doc);
      QCOMPARE(doc->encoding, encoding);
      QString held = doc->text;  // as the editor holds it
      // Newlines become U+2029, as the editor holds them, so encoding must turn those back into
      // the recorded line breaks.
      held.replace(QLatin1Char('\n'), QChar(0x2029));
      QCOMPARE(Raw(platform::EncodeDocument(held, encoding, doc->lineBreaks)), Raw(bytes));
      // Representable must return the text unchanged, so nothing in it is refused.
      QCOMPARE(platform::Representable(held, encoding), held);
    }
  }

  void hebrewIsShownValuedAndSavedInItsCodePage() {
    const std::string file = "\xE0\xEE\xFA\r\n";  // אמת in Windows-1255
    TEditForm* w = OpenWithRules("hebrew-standard", file);
    // The first open reads the file as Windows-1252, whose letters the Hebrew table leaves without
    // value, so the caption value is 0.
    QCOMPARE(Text(*w), QStringLiteral(u"àîú\n"));  // read as Windows-1252
    QCOMPARE(SelectAllCaption(w), QStringLiteral("doc.txt [Selected text: 0]"));
    QCOMPARE(f->frame->EncodingField().Field()->text(), QStringLiteral("Windows-1252"));

    Choose(w->Reopenwithencoding1, QStringLiteral("Windows-1255 (Hebrew)"));
    QCOMPARE(f->Errors(), QStringList());
    QCOMPARE(Text(*w), QStringLiteral(u"אמת\n"));
    QCOMPARE(SelectAllCaption(w), QStringLiteral("doc.txt [Selected text: 441]"));
    QCOMPARE(f->frame->EncodingField().Field()->text(), QStringLiteral("Windows-1255"));
    QVERIFY(!w->Doc().Modified());
    QCOMPARE(Raw(w->Doc().Bytes()), QByteArray("אמת\r\n"));  // valued as UTF-8

    MoveCaret(*w, QTextCursor::End);
    Type(w->Editor, QStringLiteral(u"ש"));
    w->Save1Click(nullptr);
    // Saving writes the file's code page: the old bytes plus one byte for the typed letter, and
    // the CR LF kept.
    QCOMPARE(Raw(ReadBytes(f->Path("doc.txt"))), Raw(file + "\xF9"));
  }

  void greekFromTheStatusBar() {
    TEditForm* w = OpenWithRules("greek-isopsephy", "\xCB\xFC\xE3\xEF\xF2");  // Λόγος, ISO-8859-7
    // The same choice made from the status bar's encoding field changes the active window.
    Choose(f->frame->EncodingField().Field()->menu(), QStringLiteral("ISO-8859-7 (Greek)"));
    QCOMPARE(Text(*w), QStringLiteral(u"Λόγος"));
    QCOMPARE(SelectAllCaption(w), QStringLiteral("doc.txt [Selected text: 373]"));
    emit w->Reopenwithencoding1->aboutToShow();
    // Ten encodings are offered, and only the one in use is checked.
    QCOMPARE(w->Reopenwithencoding1->actions().size(), 10);
    for (QAction* item : w->Reopenwithencoding1->actions())
      QCOMPARE(item->isChecked(), item->text() == QStringLiteral("ISO-8859-7 (Greek)"));
  }

  void aCharacterTheCodePageCannotHoldIsRefused() {
    const std::string file = "\xE0\xEE\xFA";
    TEditForm* w = OpenWithRules("hebrew-standard", file);
    Choose(w->Reopenwithencoding1, QStringLiteral("Windows-1255 (Hebrew)"));
    MoveCaret(*w, QTextCursor::End);
    // Both the typed Ω and the pasted text are refused as wholes. Each gives one message naming Ω,
    // so two identical messages result, and the text stays unmodified.
    Type(w->Editor, QStringLiteral(u"Ω"));
    QGuiApplication::clipboard()->setText(QStringLiteral(u"xΩ😀y"));
    w->Paste1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral(u"אמת"));
    QVERIFY(!w->Doc().Modified());
    QCOMPARE(Messages(), QStringList({
        QStringLiteral(u"Windows-1255 cannot hold \"Ω\" (U+03A9); the text is left as it was"),
        QStringLiteral(u"Windows-1255 cannot hold \"Ω\" (U+03A9); the text is left as it was")}));
    w->Save1Click(nullptr);
    QCOMPARE(Raw(ReadBytes(f->Path("doc.txt"))), Raw(file));
  }

  void unsavedChangesAreAskedAbout() {
    TEditForm* w = OpenWithRules("hebrew-standard", "\xE0\xEE\xFA");
    Type(w->Editor, QStringLiteral("a"));
    // Cancel keeps the edit and the old encoding.
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    Choose(w->Reopenwithencoding1, QStringLiteral("Windows-1255 (Hebrew)"));
    QCOMPARE(Text(*w), QStringLiteral(u"aàîú"));
    QVERIFY(w->Doc().Modified());
    QCOMPARE(w->Doc().FileEncoding(), DocumentEncoding(TextEncoding::Windows1252));

    // No drops the edit and reads the file again in the new encoding.
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    Choose(w->Reopenwithencoding1, QStringLiteral("Windows-1255 (Hebrew)"));
    QCOMPARE(Text(*w), QStringLiteral(u"אמת"));
    QVERIFY(!w->Doc().Modified());

    Type(w->Editor, QStringLiteral(u"ב"));  // the caret stays where it was
    // Yes saves in the current code page first, then rereads the file as ISO-8859-8. Unused() of 0
    // shows every scripted answer was taken.
    f->dialogs.AnswerConfirm(ConfirmAnswer::Yes);
    Choose(w->Reopenwithencoding1, QStringLiteral("ISO-8859-8 (Hebrew)"));
    QCOMPARE(Raw(ReadBytes(f->Path("doc.txt"))), QByteArray("\xE0\xE1\xEE\xFA"));
    QCOMPARE(Text(*w), QStringLiteral(u"אבמת"));
    QCOMPARE(f->dialogs.Unused(), 0u);
  }

  // UTF-8 is the one choice that not every file's bytes can take.
  void notUtf8StaysAsItWas() {
    // A lone \xE9 is not valid UTF-8, so one error is shown and the text and encoding stay as they
    // were.
    TEditForm* w = OpenWithRules("hebrew-standard", "caf\xE9");
    Choose(w->Reopenwithencoding1, QStringLiteral("UTF-8"));
    QCOMPARE(f->Errors().size(), 1);
    QVERIFY(f->Errors()[0].contains(QStringLiteral("cannot be read as UTF-8")));
    QCOMPARE(Text(*w), QStringLiteral(u"café"));
    QCOMPARE(w->Doc().FileEncoding(), DocumentEncoding(TextEncoding::Windows1252));
  }

  // UTF-8 read as Windows-1252 shows its bytes and keeps them.
  void detectedEncodingsCanBeChosenToo() {
    // The two UTF-8 bytes show as two characters. Saving writes the same bytes back, and choosing
    // UTF-8 then joins them again.
    TEditForm* w = OpenWithRules("hebrew-standard", "caf\xC3\xA9");
    Choose(w->Reopenwithencoding1, QStringLiteral("Windows-1252"));
    QCOMPARE(Text(*w), QStringLiteral(u"cafÃ©"));
    QCOMPARE(w->Doc().Encoding(), TextEncoding::Windows1252);
    w->Save1Click(nullptr);
    QCOMPARE(Raw(ReadBytes(f->Path("doc.txt"))), QByteArray("caf\xC3\xA9"));
    Choose(w->Reopenwithencoding1, QStringLiteral("UTF-8"));
    QCOMPARE(Text(*w), QStringLiteral(u"café"));
  }

  // ISO-8859-8 leaves 0xA1 undefined: it shows as a character of its own, is worth
  // nothing and is written back; no other character takes its byte.
  void undefinedBytesSurvive() {
    const std::string file = "\xA1\xE0\xFF";
    TEditForm* w = OpenWithRules("hebrew-standard", file);
    Choose(w->Reopenwithencoding1, QStringLiteral("ISO-8859-8 (Hebrew)"));
    QCOMPARE(Text(*w),
             QString::fromUcs4(std::u32string(U"\U0010FFA1א\U0010FFFF").c_str()));
    // Only the one Hebrew letter has a value, which gives the caption 1.
    QCOMPARE(SelectAllCaption(w), QStringLiteral("doc.txt [Selected text: 1]"));
    MoveCaret(*w, QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString::fromUcs4(std::u32string(U"\U0010FF41").c_str()));
    // The pasted character is refused with one message, so the save below writes the original
    // three bytes.
    w->Paste1Click(nullptr);
    QCOMPARE(Messages().size(), 1);
    w->Save1Click(nullptr);
    QCOMPARE(Raw(ReadBytes(f->Path("doc.txt"))), Raw(file));
  }

  // "rules.txt" is a name in the folder where the rules window opened; opening a file
  // elsewhere moves the current folder, and reading again must not follow it.
  void reopeningReadsTheWindowsOwnFile() {
    WriteBytes(f->Path("rules.txt"), "a=1\n");
    TEditForm* doc = f->Open(QStringLiteral("doc.txt"), "a");
    // Rules1Click opens the rules file in a window of its own.
    doc->Rules1Click(nullptr);
    TEditForm* rules = f->Newest();
    QCOMPARE(rules->FileName(), QStringLiteral("rules.txt"));
    QDir().mkpath(f->Path("elsewhere"));
    WriteBytes(f->Path("elsewhere/rules.txt"), "b=2\n");
    f->Open(QStringLiteral("elsewhere/other.txt"), "b");
    // Opening a file in elsewhere moved the process's current folder there.
    QCOMPARE(QDir::currentPath(), QDir::cleanPath(f->Path("elsewhere")));

    Choose(rules->Reopenwithencoding1, QStringLiteral("Windows-1252"));
    QCOMPARE(f->Errors(), QStringList());
    QCOMPARE(Text(*rules), QStringLiteral("a=1\n"));
    QCOMPARE(rules->Doc().FileEncoding().Name(), std::string_view("Windows-1252"));
    InsertText(*rules, QStringLiteral("c=3\n"));
    rules->Save1Click(nullptr);
    // InsertText puts its text at the caret at the start, so it comes before "a=1". The other
    // folder's rules.txt is untouched.
    QCOMPARE(Raw(ReadBytes(f->Path("rules.txt"))), QByteArray("c=3\na=1\n"));
    QCOMPARE(Raw(ReadBytes(f->Path("elsewhere/rules.txt"))), QByteArray("b=2\n"));
  }

  void onlyAFileCanBeReopened() {
    // A new window has no file, so its Reopen with encoding menu is disabled and the status bar
    // shows UTF-8.
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    emit w->File1->aboutToShow();
    QVERIFY(!w->Reopenwithencoding1->menuAction()->isEnabled());
    QCOMPARE(f->frame->EncodingField().Field()->text(), QStringLiteral("UTF-8"));
  }
};

// The letters that "rules.txt" leaves without value, in the status bar.
class UnvaluedStatusTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  QString Shown() const {
    QLabel* field = f->frame->UnvaluedField().Field();
    // A hidden field reads as empty, so hidden and empty look the same to the tests.
    return field->isVisible() ? field->text() : QString();
  }
  // Lets queued updates of the status field run.
  void Settle() { QCoreApplication::processEvents(); }
  void Select(TEditForm* w, int start, int end) {
    test::Select(*w, start, end);
    Settle();
  }

 private slots:
  void init() {
    f = std::make_unique<ShellFixture>();
    f->StartFrame();
    f->frame->show();
    // The Hebrew table replaces the default rules.txt that StartFrame wrote.
    WriteBytes(f->Path("rules.txt"),
               ReadBytes(QStringLiteral(TALLYMAKER_EXAMPLE_RULES "/hebrew-standard.txt")));
  }
  void cleanup() { f.reset(); }

  void summaries() {
    QCOMPARE(shell::UnvaluedSummary(0), QString());
    QCOMPARE(shell::UnvaluedSummary(1), QStringLiteral("1 letter without value"));
    QCOMPARE(shell::UnvaluedSummary(2), QStringLiteral("2 letters without value"));
    std::vector<LetterCount> many;
    for (char32_t c = U'a'; c <= U'z'; ++c) many.push_back({c, 2});
    for (char32_t c = U'A'; c <= U'F'; ++c) many.push_back({c, 1});
    const QStringList lines = shell::UnvaluedList(many).split(QLatin1Char('\n'));
    // 26 letters counted 2 and 6 counted 1 make 32 items. 31 lines, the last saying "and 2 more",
    // leave 30 listed.
    QCOMPARE(lines.size(), 31);
    QCOMPARE(lines.front(), QStringLiteral("a: 2"));
    QCOMPARE(lines.back(), QStringLiteral("and 2 more"));
    // At the limit every letter is listed and nothing more is said; one more, and it is.
    for (const std::size_t count : {shell::kListed, shell::kListed + 1}) {
      const std::vector<LetterCount> some(many.begin(), many.begin() + count);
      const QStringList listed = shell::UnvaluedList(some).split(QLatin1Char('\n'));
      QCOMPARE(listed.size(), static_cast<qsizetype>(shell::kListed) + (count > shell::kListed));
      QCOMPARE(listed.back(),
               count > shell::kListed ? QStringLiteral("and 1 more") : QStringLiteral("D: 1"));
    }
  }

  void selectionOrDocumentCounted() {
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), "אמת ab\r\nabc 12");
    Settle();
    // a, b, a, b and c make 5. The digits are not letters, and the Hebrew letters are valued.
    QCOMPARE(Shown(), QStringLiteral("5 letters without value"));  // the document
    QCOMPARE(f->frame->UnvaluedField().ToolTip(), QStringLiteral("a: 2\nb: 2\nc: 1"));
    Select(w, 0, 3);
    QCOMPARE(Shown(), QString());  // every letter valued: nothing shown
    // Positions 2 to 8 hold ת, a space, "ab", the break and "a". That leaves a, b and a without
    // value, so 3.
    Select(w, 2, 8);               // ת ab, the break, a
    QCOMPARE(Shown(), QStringLiteral("3 letters without value"));
    QCOMPARE(f->frame->UnvaluedField().ToolTip(), QStringLiteral("a: 2\nb: 1"));
    Select(w, 0, 0);
    MoveCaret(*w, QTextCursor::End);
    Type(w->Editor, QStringLiteral(u"xש"));
    Settle();
    // Typing "x" adds one more letter without value, giving 6.
    QCOMPARE(Shown(), QStringLiteral("6 letters without value"));
    // The caption is the value's alone.
    QCOMPARE(w->windowTitle(), QStringLiteral("doc.txt [Selected text: 0]"));
  }

  // Many stale lines are counted a little at a time, from the document's bytes: still
  // letters without value, not the lines' values.
  void manyLinesCountedAsFewAre_data() {
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lastLine");  // the selection's end, in this line; -1: none
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole document") << 0 << -1 << QStringLiteral("6000 letters without value");
    QTest::newRow("selection") << 1 << 2999 << QStringLiteral("5996 letters without value");
  }
  void manyLinesCountedAsFewAre() {
    QFETCH(int, firstLine);
    QFETCH(int, lastLine);
    QFETCH(QString, shown);
    std::string bytes;
    for (int line = 0; line < 3000; ++line) bytes += "\xd7\x90\xd7\x9e\xd7\xaa ab\r\n";  // אמת ab
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), bytes);
    // 3000 lines must reach kManyLines, so the many-lines path is the one tested.
    QVERIFY(3000 >= static_cast<int>(shell::DocumentValues::kManyLines));
    if (lastLine >= 0) {
      const QTextDocument* text = w->Doc().Text();
      Select(w, text->findBlockByNumber(firstLine).position(),
             text->findBlockByNumber(lastLine).position());
    }
    Settle();
    // FinishPending makes the part-by-part counting finish before the field is read.
    f->frame->Values().Feed().FinishPending();
    QCOMPARE(Shown(), shown);
  }

  // A Hebrew file read as Windows-1252 shows Latin letters that no Hebrew key matches.
  void aCodePageMisreadIsSeen() {
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), "\xE0\xEE\xFA");
    Settle();
    // Read as Windows-1252, the three bytes give three Latin letters that the table does not
    // value.
    QCOMPARE(Shown(), QStringLiteral("3 letters without value"));
    Choose(w->Reopenwithencoding1, QStringLiteral("Windows-1255 (Hebrew)"));
    Settle();
    QCOMPARE(Shown(), QString());
  }

  // The panel: a count for every table, the letters in its tooltip.
  void panelCountsUnderEveryTable() {
    WriteBytes(f->Path("rules.txt"), "a=1\n");
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), "abcb xy");
    f->frame->Values1->trigger();
    Settle();
    shell::ValuesPanel* panel = f->frame->Values().Panel();
    // "abcb xy" leaves b, c, b, x and y without value under "a=1", so 5.
    QCOMPARE(panel->Rows().front().unvalued, QStringLiteral("5 letters without value"));
    QCOMPARE(panel->UnvaluedTip(0), QStringLiteral("b: 2\nc: 1\nx: 1\ny: 1"));
    Select(w, 0, 2);
    QCOMPARE(panel->Rows().front().unvalued, QStringLiteral("1 letter without value"));
    // Column 3 of the panel's first row shows the same count as the row data.
    QCOMPARE(panel->Table()->item(0, 3)->text(), QStringLiteral("1 letter without value"));
    QCOMPARE(panel->UnvaluedTip(0), QStringLiteral("b: 1"));
    WriteBytes(f->Path("rules.txt"), "a=1\nb=2\n");  // the table changed on disk
    // The changed table is read again on this selection, so in "abc" only c lacks a value.
    Select(w, 0, 3);
    QCOMPARE(panel->Rows().front().unvalued, QStringLiteral("1 letter without value"));
    QCOMPARE(Shown(), QStringLiteral("1 letter without value"));
  }

  void noWindowNoCount() {
    TEditForm* w = f->Open(QStringLiteral("doc.txt"), "abc");
    Settle();
    QCOMPARE(Shown(), QStringLiteral("3 letters without value"));
    // Once the only window is closed and deleted, the status field shows nothing.
    w->Close1Click(nullptr);
    ProcessDeletions();
    Settle();
    QCOMPARE(Shown(), QString());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CodePageTest codePages;
  UnvaluedStatusTest unvalued;
  // RunSuites runs one suite by its class name, or both when none is named.
  return RunSuites(argc, argv, {&codePages, &unvalued});
}

#include "code_page_tests.moc"
