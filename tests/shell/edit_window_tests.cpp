// The document window: creation, files, saving, closing, ownership, word wrap, text limit.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <csignal>

#include "ShellFixture.h"
#include "SuiteMain.h"
#include "tally/error.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;

namespace {
// Copies the string's bytes with an explicit length, so embedded NUL bytes survive; a QByteArray
// built from a plain char pointer would stop at the first NUL. Every byte comparison below goes
// through this.
QByteArray Raw(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// QtTest calls init before and cleanup after each test slot wherever they are declared, so every
// test, including the first one declared above init, starts on its own fixture with a running
// frame.
class EditWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  // Scripts the next file dialog to answer with the path in the fixture's folder, then opens
  // through the frame's Open action as a user would. It returns the window at index 0, which the
  // tests treat as the window just made, or null when opening made none.
  TEditForm* Open(const QString& name) {
    f->dialogs.AnswerFile(f->Path(name));
    f->frame->Open1->trigger();
    return f->frame->DocumentWindows().value(0);
  }

 private slots:
  // A paragraph that starts right to left (its first strong letter) is laid out and
  // aligned right to left; the text and its bytes stay as they are.
  void rightToLeftParagraphsAlignRight() {
    // Four paragraphs that match rightToLeft below. The first holds only right-to-left letters and
    // the second is Latin. The third starts with digits, which have no direction of their own,
    // before right-to-left letters, so it runs right to left. The fourth starts with Latin, so it
    // runs left to right.
    const QString text = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\n"
                                        "hello world\n123 \u05e9\u05dc\u05d5\u05dd\n"
                                        "abc \u05e9\u05dc\u05d5\u05dd");
    TEditForm* w = f->NewWith(text);
    // The window is sized, shown and painted so every block has a laid-out first line; without
    // that, lineAt(0) would return an invalid line.
    w->resize(600, 300);
    w->show();
    w->Editor->viewport()->repaint();
    const QList<bool> rightToLeft{true, false, true, false};
    QTextBlock block = w->Doc().Text()->begin();
    for (bool rtl : rightToLeft) {
      QVERIFY(block.isValid());
      const QTextLine line = block.layout()->lineAt(0);
      // The natural text rect covers only the glyphs. In a right-to-left paragraph its right edge
      // sits within 2 pixels of the line's width and its left edge is more than 50 pixels in. A
      // left-to-right paragraph starts within 10 pixels of the left.
      const QRectF drawn = line.naturalTextRect();
      const QString which = block.text();
      // The caret at the paragraph's start stands at its right end when it runs right to left.
      const int caretX = w->Editor->cursorRect(QTextCursor(block)).x();
      // The caret at the start of a block also shows its direction: it lies right of the
      // viewport's middle for right-to-left paragraphs and left of it otherwise.
      const int half = w->Editor->viewport()->width() / 2;
      if (rtl)
        QVERIFY2(drawn.right() > line.width() - 2 && drawn.left() > 50 && caretX > half,
                 qPrintable(which));
      else
        QVERIFY2(drawn.left() < 10 && caretX < half, qPrintable(which));
      block = block.next();
    }
    // Direction changes only the display; the document text is exactly the text loaded.
    QCOMPARE(Text(*w), text);
  }

  void init() {
    f = std::make_unique<ShellFixture>();
    f->StartFrame();
  }
  void cleanup() { f.reset(); }

  void newWindowIsEmptyAndClosesWithoutAsking() {
    // The frame's font is set before New, so the family check below shows that a new window takes
    // the frame's current font.
    f->frame->Font.setFamily(QStringLiteral("Courier New"));
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled"));
    QCOMPARE(w->FileName(), QStringLiteral("Untitled"));
    QVERIFY(w->Doc().Text()->toRawText().isEmpty());
    QVERIFY(!w->Doc().Modified());
    QCOMPARE(w->Editor->font().family(), QStringLiteral("Courier New"));
    // A new editor starts with a limit of 9,000,000 characters; the limit tests below lower it.
    QCOMPARE(w->Editor->TextLimit(), 9000000);
    QCOMPARE(f->frame->ClientArea->activeSubWindow(), w);
    QVERIFY(f->frame->Owned().Windows().contains(w));
    // QPointer becomes null once the window is deleted. ProcessDeletions runs the deferred
    // deletions so the check sees the effect of close. No confirm question may have been asked,
    // since nothing changed.
    QPointer<TEditForm> alive(w);
    QVERIFY(w->close());
    ProcessDeletions();
    QVERIFY(!alive);
    QVERIFY(f->dialogs.Asked().empty());
  }

  void openFileSetsNameCaretAndChangedFlag() {
    // The file mixes an LF break and a CR LF break. The editor shows plain LF breaks, and the
    // caret starts at 0 with no selection. The engine's bytes carry CR LF at every break, and the
    // document counts as unchanged.
    WriteBytes(f->Path("letter.txt"), "one\ntwo\r\nthree");
    TEditForm* w = Open("letter.txt");
    QCOMPARE(w->FileName(), f->Path("letter.txt"));
    QCOMPARE(w->windowTitle(), QStringLiteral("letter.txt"));
    QCOMPARE(Text(*w), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(Caret(*w).position(), 0);
    QVERIFY(!Caret(*w).hasSelection());
    QVERIFY(!w->Doc().Modified());
    QCOMPARE(Lines(*w), (std::vector<std::string>{"one", "two", "three"}));
    QCOMPARE(Raw(w->Doc().Bytes()), QByteArray("one\r\ntwo\r\nthree"));
  }

  void selectedTextReachesTheEngineAsFileBytes() {
    // Eight bytes: a, b, 0xa0, NUL, c, LF, d, 0xe9. Each loads as one character, so positions 1 to
    // 7 select b, 0xa0, NUL, c, the break and d, leaving out the final 0xe9.
    WriteBytes(f->Path("sel.txt"), std::string("ab\xa0\0c\nd\xe9", 8));
    TEditForm* w = Open("sel.txt");
    QTextCursor c = Caret(*w);
    c.setPosition(1);
    c.setPosition(7, QTextCursor::KeepAnchor);
    SetCaret(*w, c);
    // The selection reaches the engine as file bytes, with its break written as CR LF: six
    // characters give 7 bytes. Lines shows NUL and the high bytes kept inside each line.
    QCOMPARE(Raw(SelectedBytes(*w)), QByteArray("b\xa0\0c\r\nd", 7));
    QCOMPARE(Lines(*w), (std::vector<std::string>{std::string("ab\xa0\0c", 5), "d\xe9"}));
  }

  // A file that cannot be read as a document makes no window, at once (nothing waits on a
  // FIFO or device), so no window can later save over the name it did not read.
  void failedOpenLeavesNoWindow_data() {
    QTest::addColumn<QString>("name");
    // Every row names a path that Open must refuse. The device row is absolute and used as it
    // stands; the others sit in the fixture's folder.
    QTest::newRow("missing file") << QStringLiteral("nothere.txt");
    QTest::newRow("folder") << QStringLiteral("adir");
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("FIFO with a writer") << QStringLiteral("busyfifo");
    QTest::newRow("device") << QStringLiteral("/dev/zero");
  }
  void failedOpenLeavesNoWindow() {
    QFETCH(QString, name);
    // The folder and both FIFOs are made in every row, whatever its name, so each row's path
    // exists when the row needs it.
    QDir(f->dir.path()).mkdir(QStringLiteral("adir"));
    QCOMPARE(::mkfifo(qPrintable(f->Path("fifo")), 0644), 0);
    QCOMPARE(::mkfifo(qPrintable(f->Path("busyfifo")), 0644), 0);
    // The writer's end is opened against a reader held for a moment; then only it stays.
    const int holdReader = ::open(qPrintable(f->Path("busyfifo")), O_RDONLY | O_NONBLOCK);
    // POSIX refuses a nonblocking open of a FIFO for writing unless some reader has it open. So a
    // reader is opened first and closed once the writer holds its end. The FIFO then has a writer
    // but no reader, and a read from it would wait for data that never comes.
    const int writer = ::open(qPrintable(f->Path("busyfifo")), O_WRONLY | O_NONBLOCK);
    ::close(holdReader);
    // The alarm set next ends the process after 20 seconds, through SIGALRM's default action, if
    // Open blocks on a read. alarm(0) cancels it once Open has returned.
    QVERIFY(writer >= 0);
    ::alarm(20);  // a read that blocks fails the test instead of hanging it
    // A changed window made beforehand must be the only window afterwards: a failed open neither
    // adds a window nor disturbs this one.
    TEditForm* other = NewChangedWindow(f->frame, QStringLiteral("kept"));
    const QString path = name.startsWith(QLatin1Char('/')) ? name : f->Path(name);
    f->dialogs.AnswerFile(path);
    f->frame->Open1->trigger();
    // Deletions run first, so any window made and dropped during the failed open is gone before
    // the windows are counted.
    ProcessDeletions();
    ::alarm(0);
    ::close(writer);
    // Exactly one message, naming the path as it was given.
    QCOMPARE(f->Errors(), QStringList{"Cannot open file " + path + "."});
    QCOMPARE(f->frame->DocumentWindows(), QList<TEditForm*>{other});

    // A window that exists keeps its own file and text when opening another fails.
    f->dialogs.Reset();
    WriteBytes(f->Path("mine.txt"), "mine\n");
    other->OpenFile(f->Path("mine.txt"));
    // Called directly, OpenFile reports the failure by throwing Error. The window's name and text
    // must still be those of mine.txt, and Save then writes them there and creates nothing at the
    // failed name.
    QVERIFY_THROWS_EXCEPTION(Error, other->OpenFile(path));
    QCOMPARE(other->FileName(), f->Path("mine.txt"));
    QCOMPARE(Text(*other), QStringLiteral("mine\n"));
    other->Save1Click(nullptr);
    QCOMPARE(ReadBytes(f->Path("mine.txt")), std::string("mine\n"));
    QVERIFY(!QFileInfo::exists(f->Path("nothere.txt")));
  }

  void roundTripsKeepEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("utf8");
    // The all-bytes row leaves out CR and LF, because breaks are normalized on load and would not
    // round-trip byte for byte. The other 254 bytes, NUL included, must round-trip.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
      if (b != '\r' && b != '\n') all.append(static_cast<char>(b));
    // Bytes 0x80 to 0xff include sequences that are invalid as UTF-8, and this row expects
    // Windows-1252. The utf8 column gives the encoding each file is expected to be read as.
    QTest::newRow("NUL and every byte, Windows-1252") << all << all << false;
    QTest::newRow("NUL in UTF-8") << QByteArray("\xd7\x90\0\xd7\x91\r\n", 7)
                                  << QByteArray("\xd7\x90\0\xd7\x91\r\n", 7) << true;
    QTest::newRow("no-break space and U+2028 stay") << QByteArray("a\xc2\xa0" "b\xe2\x80\xa8" "c")
                                                    << QByteArray("a\xc2\xa0" "b\xe2\x80\xa8" "c") << true;
    QTest::newRow("U+2029 bytes stay") << QByteArray("x\xe2\x80\xa9y") << QByteArray("x\xe2\x80\xa9y")
                                       << false;
    // Two byte-order marks in a row both stay in the saved file.
    QTest::newRow("byte-order marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a\r\n")
                                      << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a\r\n") << true;
    QTest::newRow("empty") << QByteArray() << QByteArray() << true;
  }
  void roundTripsKeepEveryByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QFETCH(bool, utf8);
    WriteBytes(f->Path("in.txt"), bytes.toStdString());
    TEditForm* w = Open("in.txt");
    // The encoding chosen on load must match the row's utf8 column.
    QCOMPARE(w->Doc().Encoding() == TextEncoding::Utf8, utf8);
    // Editing elsewhere and switching word wrap must not disturb the rest.
    w->Wordwrap1Click(nullptr);
    QTextCursor end = Caret(*w);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("!"));
    end.deletePreviousChar();
    w->Wordwrap1Click(nullptr);
    f->dialogs.AnswerFile(f->Path("out.txt"));
    w->Saveas1Click(nullptr);
    // The saved file must equal the row's bytes exactly, and no error may be shown.
    QCOMPARE(Raw(ReadBytes(f->Path("out.txt"))), saved);
    QVERIFY(f->Errors().isEmpty());
  }

  // A file keeps its line breaks when they all agree, also where typing added lines;
  // mixed files and new documents are written with CR LF.
  void lineBreaksKeptOnSave_data() {
    // An empty bytes value makes the test start from New instead of from a file, so no row here
    // covers an empty file.
    QTest::addColumn<QByteArray>("bytes");  // empty name: a new document
    QTest::addColumn<QString>("typed");     // at the end, before saving
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("LF") << QByteArray("a\nb\n\nc") << QString() << QByteArray("a\nb\n\nc");
    QTest::newRow("CR") << QByteArray("a\rb\r") << QString() << QByteArray("a\rb\r");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QString() << QByteArray("a\r\nb");
    QTest::newRow("mixed") << QByteArray("a\nb\r\nc\rd") << QString()
                           << QByteArray("a\r\nb\r\nc\r\nd");
    // LF followed by CR counts as two breaks of different kinds. The file is therefore mixed, and
    // both breaks are written as CR LF.
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb") << QString() << QByteArray("a\r\n\r\nb");
    // Lines typed with Return take the file's own break: LF in this row, CR in the next and CR LF
    // in the one after.
    QTest::newRow("LF, lines typed")
        << QByteArray("a\nb") << QStringLiteral("\nc\n") << QByteArray("a\nb\nc\n");
    QTest::newRow("CR, lines typed")
        << QByteArray("a\rb") << QStringLiteral("\nc") << QByteArray("a\rb\rc");
    QTest::newRow("CR LF, lines typed")
        << QByteArray("a\r\n") << QStringLiteral("b\nc") << QByteArray("a\r\nb\r\nc");
    // A file without any break has none to follow, so typed breaks are written as CR LF, as in a
    // new document.
    QTest::newRow("no break, lines typed")
        << QByteArray("a") << QStringLiteral("\nb") << QByteArray("a\r\nb");
    QTest::newRow("new document") << QByteArray() << QStringLiteral("a\nb") << QByteArray("a\r\nb");
  }
  void lineBreaksKeptOnSave() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    TEditForm* w;
    if (bytes.isEmpty()) {
      f->frame->New1Click(nullptr);
      w = f->frame->DocumentWindows().value(0);
    } else {
      WriteBytes(f->Path("in.txt"), bytes.toStdString());
      w = Open("in.txt");
    }
    MoveCaret(*w, QTextCursor::End);
    // Each typed line break is a Return key press, the way a user adds a line; other characters go
    // in through Type.
    for (QChar c : typed) {
      if (c == QLatin1Char('\n'))
        QTest::keyClick(w->Editor, Qt::Key_Return);
      else
        Type(w->Editor, QString(c));
    }
    f->dialogs.AnswerFile(f->Path("out.txt"));
    w->Saveas1Click(nullptr);
    QCOMPARE(Raw(ReadBytes(f->Path("out.txt"))), saved);
    // The engine reads the text with CR LF whatever the file holds.
    QByteArray crlf = saved;
    // Derives the engine's view of the saved bytes. CR LF first becomes LF so a pair is not
    // counted twice, then a lone CR becomes LF, then every LF becomes CR LF. For example,
    // "a\rb\rc" gives "a\nb\nc" and then "a\r\nb\r\nc". Replacing lone CRs first would turn each
    // CR LF into two breaks.
    crlf.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    QCOMPARE(Raw(w->Doc().Bytes()), crlf);
    QVERIFY(f->Errors().isEmpty());
  }

  void saveUntitledAsksAndCancelChangesNothing() {
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    InsertText(*w, QStringLiteral("text"));
    // An empty answer scripts a cancelled file dialog.
    f->dialogs.AnswerFile(std::nullopt);
    w->Save1Click(nullptr);
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::File);
    // One save dialog is asked. It proposes the name Untitled, txt as the default extension, and a
    // filter of descriptions and patterns joined by '|'.
    QCOMPARE(static_cast<int>(asked.size()), 1);
    QCOMPARE(asked[0].request.fileName, QStringLiteral("Untitled"));
    QCOMPARE(asked[0].request.defaultExt, QStringLiteral("txt"));
    QCOMPARE(asked[0].request.filter,
             QStringLiteral("Plain text files (*.txt)|*.txt|Internet documents|*.htm,*.html|All files|*.*"));
    // After the cancel the name stays Untitled, the title stays as the typing set it with its
    // selection count, and the document stays changed.
    QCOMPARE(w->FileName(), QStringLiteral("Untitled"));
    // As the typing left it.
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 0]"));
    QVERIFY(w->Doc().Modified());
  }

  void saveAsWritesNamesAndMovesCurrentDirectory() {
    QDir(f->dir.path()).mkdir(QStringLiteral("sub"));
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    InsertText(*w, QStringLiteral("a\nb"));
    f->dialogs.AnswerFile(f->Path("sub/doc.txt"));
    w->Saveas1Click(nullptr);
    // The new document's LF is written as CR LF.
    QCOMPARE(ReadBytes(f->Path("sub/doc.txt")), std::string("a\r\nb"));
    QCOMPARE(w->FileName(), f->Path("sub/doc.txt"));
    QCOMPARE(w->windowTitle(), QStringLiteral("doc.txt"));
    QVERIFY(!w->Doc().Modified());
    // Saving under a new name makes the file's folder the process's current directory.
    QCOMPARE(QDir::currentPath(), f->Path("sub"));
    // Save as proposes the current name.
    f->dialogs.AnswerFile(std::nullopt);
    w->Saveas1Click(nullptr);
    // The second Save as, cancelled, shows that the dialog proposes the full current path, folder
    // included.
    QCOMPARE(f->dialogs.AskedOf(ScriptedDialogs::Kind::File).back().request.fileName,
             f->Path("sub/doc.txt"));
  }

  // Save replaces the file atomically: a failure leaves the old bytes whole and the
  // window changed; a success leaves exactly the new bytes.
  void saveReplacesAtomically_data() {
    // setup names how the folder and file are prepared; succeeds says whether the save is expected
    // to work.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("new file") << "new" << true;
    QTest::newRow("existing file") << "existing" << true;
    QTest::newRow("symlink stays a link") << "symlink" << true;
    QTest::newRow("read-only file") << "readonly-file" << false;
    QTest::newRow("read-only folder") << "readonly-folder" << false;
    QTest::newRow("write fails part-way") << "fsize" << false;
  }
  void saveReplacesAtomically() {
    QFETCH(QString, setup);
    QFETCH(bool, succeeds);
    const std::string oldBytes = "old contents\r\n";
    const QString folder = f->Path("docs");
    QDir().mkdir(folder);
    const QString target = folder + QStringLiteral("/doc.txt");
    QString saveAs = target;
    // Every row except "new" starts with the old contents in place.
    if (setup != QLatin1String("new")) WriteBytes(target, oldBytes);
    if (setup == QLatin1String("symlink")) {
      // In the symlink row the window saves to a link that points at the target. The target must
      // get the new bytes and the link must remain a link.
      saveAs = f->Path("link.txt");
      QVERIFY(QFile::link(target, saveAs));
    }
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    // The text is 500 lines of 9 characters. With CR LF each line is 10 bytes, 5,000 bytes in all,
    // far above the 1,024-byte file size limit set below, so in that row the write fails part-way.
    const QString text = QString(QStringLiteral("new line\n")).repeated(500);
    InsertText(*w, text);
    std::string newBytes;
    for (int i = 0; i < 500; ++i) newBytes += "new line\r\n";
    // Naming the document makes Save write to that path without asking.
    w->Doc().Name(saveAs);

    if (setup == QLatin1String("readonly-file")) QFile::setPermissions(target, QFileDevice::ReadOwner);
    // Without write permission on the folder no new file can be created in it, so even a temporary
    // file fails.
    if (setup == QLatin1String("readonly-folder"))
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    if (setup == QLatin1String("fsize")) {
      // The soft file size limit drops to 1,024 bytes, with the previous limit saved. SIGXFSZ is
      // ignored so a write past the limit fails with an error instead of ending the process.
      getrlimit(RLIMIT_FSIZE, &previous);
      previousHandler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = previous;
      small.rlim_cur = 1024;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    platform::Application().Guard([&] { w->Save1Click(nullptr); });
    // The limit and the signal handler are restored at once, before the test reads or writes
    // anything else.
    if (setup == QLatin1String("fsize")) {
      setrlimit(RLIMIT_FSIZE, &previous);
      std::signal(SIGXFSZ, previousHandler);
    }
    // Write permission goes back on the folder in every row before the checks.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (succeeds) {
      QVERIFY(f->Errors().isEmpty());
      QCOMPARE(ReadBytes(target), newBytes);
      QVERIFY(!w->Doc().Modified());
      if (setup == QLatin1String("symlink")) QVERIFY(QFileInfo(saveAs).isSymLink());
    } else {
      // The message names the path the save aimed at. The old bytes stay whole and the window
      // stays changed.
      QCOMPARE(f->Errors(), QStringList{"Cannot create file " + saveAs + "."});
      QCOMPARE(ReadBytes(target), oldBytes);
      QVERIFY(w->Doc().Modified());
    }
    // No temporary file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.txt"});
  }

  void closeQueryAnswers_data() {
    QTest::addColumn<bool>("named");
    // The answer column holds a ConfirmAnswer cast to int, because the column type is int.
    QTest::addColumn<int>("answer");  // ConfirmAnswer
    QTest::addColumn<bool>("saveDialogCancelled");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");  // afterwards
    using A = ConfirmAnswer;
    QTest::newRow("No closes, file unchanged") << true << int(A::No) << false << false << true << QByteArray("old");
    QTest::newRow("Cancel stays") << true << int(A::Cancel) << false << false << false << QByteArray("old");
    QTest::newRow("Yes saves and closes") << true << int(A::Yes) << false << false << true << QByteArray("old+");
    // The untitled window never writes doc.txt, so the file column expects what ReadBytes gives
    // for an absent file.
    QTest::newRow("Yes, save dialog cancelled, stays") << false << int(A::Yes) << true << false << false
                                                       << QByteArray("<missing>");
    QTest::newRow("Yes, save fails, stays") << true << int(A::Yes) << false << true << false << QByteArray("old");
  }
  void closeQueryAnswers() {
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogCancelled);
    QFETCH(bool, saveFails);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);
    const QString path = f->Path("doc.txt");
    TEditForm* w = nullptr;
    if (named) {
      WriteBytes(path, "old");
      w = Open("doc.txt");
    } else {
      f->frame->New1Click(nullptr);
      w = f->frame->DocumentWindows().value(0);
    }
    // One appended character makes the document changed, so closing asks first.
    QTextCursor c = Caret(*w);
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("+"));
    f->dialogs.AnswerConfirm(static_cast<ConfirmAnswer>(answer));
    // Yes on an untitled window leads to a save dialog, which is scripted here to cancel.
    if (saveDialogCancelled) f->dialogs.AnswerFile(std::nullopt);
    // A read-only file makes the save that follows Yes fail.
    if (saveFails) QFile::setPermissions(path, QFileDevice::ReadOwner);
    QPointer<TEditForm> alive(w);
    // close returns whether the window accepted the close. The pointer shows whether it was then
    // deleted. A window that stays must still be changed.
    QCOMPARE(w->close(), closes);
    ProcessDeletions();
    QCOMPARE(!alive, closes);
    if (alive) QVERIFY(alive->Doc().Modified());
    const auto questions = f->dialogs.AskedOf(ScriptedDialogs::Kind::Confirm);
    QCOMPARE(static_cast<int>(questions.size()), 1);
    // Exactly one question is asked, naming the full path or Untitled.
    QCOMPARE(questions[0].text, "Save changes to " + (named ? path : QStringLiteral("Untitled")) + "?");
    QCOMPARE(static_cast<int>(f->Errors().size()), saveFails ? 1 : 0);
    QCOMPARE(Raw(ReadBytes(path)), file);
    // Every scripted answer must be consumed; in the cancelled-dialog row this shows the save
    // dialog really appeared.
    QCOMPARE(f->dialogs.Unused(), std::size_t{0});
  }

  void ownedWindowsAreAskedAndCanStopTheClose() {
    f->frame->New1Click(nullptr);
    TEditForm* owner = f->frame->DocumentWindows().value(0);
    // A TEditForm built with an owner becomes an owned window. changed has a name and text.
    // unchanged has no text but owns grandchild, which has text and no name.
    auto* changed = new TEditForm(owner);
    changed->Doc().Name(QStringLiteral("rules.txt"));
    InsertText(*changed, QStringLiteral("a=1"));
    auto* unchanged = new TEditForm(owner);
    auto* grandchild = new TEditForm(unchanged);
    InsertText(*grandchild, QStringLiteral("deep"));
    QPointer<TEditForm> o(owner), c(changed), u(unchanged), g(grandchild);

    // First close: the question about rules.txt is answered Cancel, so nothing closes.
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    QVERIFY(!owner->close());
    ProcessDeletions();
    QVERIFY(o && c && u && g);

    // Second close: No for rules.txt, then Cancel at the grandchild two levels down; still nothing
    // closes.
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    QVERIFY(!owner->close());
    ProcessDeletions();
    QVERIFY(o && c && u && g);

    // Third close: No to both questions lets the owner and all three owned windows go. The windows
    // without text are never asked.
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    QVERIFY(owner->close());
    ProcessDeletions();
    QVERIFY(!o && !c && !u && !g);
    // Once every window is gone, the first menu on the frame's bar is the frame's own File menu.
    QCOMPARE(f->frame->menuBar()->actions().value(0), f->frame->File1->menuAction());
    QStringList questions;
    for (const auto& q : f->dialogs.AskedOf(ScriptedDialogs::Kind::Confirm)) questions << q.text;
    // The three closes ask five questions in all, and each time rules.txt is asked before the
    // grandchild.
    QCOMPARE(questions, QStringList({"Save changes to rules.txt?", "Save changes to rules.txt?",
                                     "Save changes to Untitled?", "Save changes to rules.txt?",
                                     "Save changes to Untitled?"}));
  }

  void closingAnOwnedWindowLeavesItsOwner() {
    f->frame->New1Click(nullptr);
    TEditForm* owner = f->frame->DocumentWindows().value(0);
    auto* owned = new TEditForm(owner);
    // Closing an owned window removes it from its owner's list, and the owner can then close
    // without asking.
    QVERIFY(owned->close());
    ProcessDeletions();
    QVERIFY(owner->Owned().Windows().isEmpty());
    QVERIFY(owner->close());
  }

  void wordWrapThreeTimes() {
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    InsertText(*w, QStringLiteral("some text"));
    // The changed flag is cleared so the loop can show that toggling wrap never sets it.
    w->Doc().SetModified(false);
    QVERIFY(!w->Editor->WordWrap());
    QCOMPARE(w->Editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    struct Step {
      bool wrap;
      Qt::ScrollBarPolicy horizontal;
    };
    // Each step toggles through the action. Wrapping on turns the horizontal bar off and wraps at
    // the widget width. Wrapping off lets the horizontal bar show as needed. The vertical bar and
    // the text never change.
    for (Step s : {Step{true, Qt::ScrollBarAlwaysOff}, Step{false, Qt::ScrollBarAsNeeded},
                   Step{true, Qt::ScrollBarAlwaysOff}}) {
      w->Wordwrap1->trigger();
      QCOMPARE(w->Editor->WordWrap(), s.wrap);
      QCOMPARE(w->Editor->lineWrapMode() == QPlainTextEdit::WidgetWidth, s.wrap);
      QCOMPARE(w->Wordwrap1->isChecked(), s.wrap);
      QCOMPARE(w->Editor->horizontalScrollBarPolicy(), s.horizontal);
      QCOMPARE(w->Editor->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
      QCOMPARE(Text(*w), QStringLiteral("some text"));
      QVERIFY(!w->Doc().Modified());
    }
  }

  void typingAndPastingStopAtTheLimit() {
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    // A limit of 5 characters. The frame is activated and the editor focused so the key clicks
    // reach it.
    w->Editor->SetTextLimit(5);
    f->frame->activateWindow();
    w->Editor->setFocus();
    // Typing stops at the limit, so the last two letters are refused.
    QTest::keyClicks(w->Editor, QStringLiteral("abcdefg"));
    QCOMPARE(Text(*w), QStringLiteral("abcde"));
    // A replacement of the same length fits.
    w->Selectall1Click(nullptr);
    // Selecting all five characters and typing two in their place is a replacement that fits,
    // leaving room for three more.
    QTest::keyClicks(w->Editor, QStringLiteral("xy"));
    QCOMPARE(Text(*w), QStringLiteral("xy"));
    // Pasting "12\r\n3456" into "xy" takes as much as fits. "12" and the break, which counts as
    // one character, bring the length to five, and the rest is dropped. A second paste and a
    // Return then have no room. Backspace frees one character, so z fits.
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n3456"));
    w->Paste1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral("xy12\n"));
    w->Paste1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral("xy12\n"));
    QTest::keyClick(w->Editor, Qt::Key_Return);
    QCOMPARE(Text(*w), QStringLiteral("xy12\n"));
    QTest::keyClick(w->Editor, Qt::Key_Backspace);
    QTest::keyClick(w->Editor, Qt::Key_Z);
    QCOMPARE(Text(*w), QStringLiteral("xy12z"));
  }

  // What the user sees in a Windows-1252 document is what its file gets.
  void windows1252DocumentTakesOnlyWhatItCanWrite() {
    // The 0xe9 byte makes this file Windows-1252.
    WriteBytes(f->Path("old.txt"), "caf\xe9 ");
    TEditForm* w = Open("old.txt");
    QCOMPARE(w->Doc().Encoding(), TextEncoding::Windows1252);
    MoveCaret(*w, QTextCursor::End);
    // When typing, é, which the encoding can write, goes in, while Ω, which it cannot, is refused.
    Type(w->Editor, QStringLiteral(u"Ωé"));
    QGuiApplication::clipboard()->setText(QStringLiteral(u"xΩ😀y"));
    w->Paste1Click(nullptr);
    QCOMPARE(Text(*w), QStringLiteral(u"café éx??y"));
    w->Save1Click(nullptr);
    QCOMPARE(Raw(ReadBytes(f->Path("old.txt"))), QByteArray("caf\xe9 \xe9x??y"));

    f->frame->New1Click(nullptr);
    TEditForm* fresh = f->frame->DocumentWindows().value(0);
    // A new document is UTF-8 and takes the same characters unchanged: Ω as CE A9 and the emoji as
    // F0 9F 98 80.
    Type(fresh->Editor, QStringLiteral(u"Ω"));
    fresh->Paste1Click(nullptr);
    QCOMPARE(Raw(fresh->Doc().Bytes()), QByteArray("\xce\xa9x\xce\xa9\xf0\x9f\x98\x80y"));
  }

  // Shift+Return would put U+2028 in the text, a line break on the screen that the file
  // cannot hold as one; it breaks the line as Return does.
  void shiftReturnBreaksTheLineAsReturnDoes_data() {
    QTest::addColumn<QByteArray>("file");
    // Plain ASCII is read as UTF-8; 0xe9 makes the second file Windows-1252.
    QTest::newRow("UTF-8") << QByteArray("ab");
    QTest::newRow("Windows-1252") << QByteArray("a\xe9");
  }
  void shiftReturnBreaksTheLineAsReturnDoes() {
    QFETCH(QByteArray, file);
    WriteBytes(f->Path("doc.txt"), file.toStdString());
    TEditForm* w = Open("doc.txt");
    QTextCursor c = Caret(*w);
    // The caret goes after the first character.
    c.setPosition(1);
    SetCaret(*w, c);
    // Shift+Return and Shift+keypad Enter each make an ordinary paragraph break: two breaks give
    // three blocks, each break CR LF in the bytes.
    QTest::keyClick(w->Editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(w->Editor, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QCOMPARE(Raw(w->Doc().Bytes()), QByteArray("a\r\n\r\n") + file.mid(1));
    QCOMPARE(w->Doc().Text()->blockCount(), 3);
  }

  void aFileBeyondTheLimitLoadsWhole() {
    // 20 a, CR LF, 20 b: 41 characters once the break counts as one, four times the limit of 10
    // set below.
    WriteBytes(f->Path("big.txt"), std::string(20, 'a') + "\r\n" + std::string(20, 'b'));
    f->frame->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    w->Editor->SetTextLimit(10);
    w->OpenFile(f->Path("big.txt"));
    // Opening ignores the limit. Once the text is over it, typing X is refused, but Delete, which
    // shortens the text, still works.
    QCOMPARE(TextLength(*w), 41);
    w->Editor->setFocus();
    QTest::keyClick(w->Editor, Qt::Key_X);
    QCOMPARE(TextLength(*w), 41);
    QTest::keyClick(w->Editor, Qt::Key_Delete);
    QCOMPARE(TextLength(*w), 40);
  }
};

int main(int argc, char** argv) {
  // QApplication must exist before the test object and any widget the fixture makes; RunSuites
  // runs the listed objects with the command-line arguments.
  QApplication app(argc, argv);
  EditWindowTest edit;
  return RunSuites(argc, argv, {&edit});
}

#include "edit_window_tests.moc"
