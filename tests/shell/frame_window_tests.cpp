// The frame window: start and shutdown with the settings file, New and Open, Exit and the
// end of the desktop session, menu merging, the window list and arrangement, the column
// dialog.
#include <QMdiArea>
#include <QMenuBar>
#include <QtTest>

#include "ShellFixture.h"
#include "SuiteMain.h"
#include "platform/SettingsFile.h"
#include "tally/version.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;
using shell::TFrameForm;
using platform::Application;

namespace {
// Copies the string's bytes with an explicit length, so embedded NUL bytes survive and QCOMPARE
// can show byte-level differences in the settings file.
QByteArray Raw(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Owner read and execute without write: the folder can be listed and entered, but no file can be
// created in it. This is how the tests make a settings location unwritable.
constexpr auto kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;

// The session manager's request to save, answered by the test.
struct ScriptedSaveRequest : platform::SaveRequest {
  // Reported by AllowsInteraction. A test sets it to false to model a session manager that forbids
  // dialogs.
  bool interaction = true;
  // Set by Cancel, so a test can check afterwards whether the frame called off the logout.
  bool cancelled = false;
  bool AllowsInteraction() override { return interaction; }
  void Cancel() override { cancelled = true; }
};

// Collects the text of each Confirm question asked so far, in asking order, so a test can check
// both which documents were asked about and in what sequence.
QStringList ConfirmTexts(const ScriptedDialogs& dialogs) {
  QStringList texts;
  for (const auto& q : dialogs.AskedOf(ScriptedDialogs::Kind::Confirm)) texts << q.text;
  return texts;
}

// Collects the captions of the menu bar's top-level entries in bar order. Tests compare these with
// the bar expected with and without a merged document window.
QStringList BarCaptions(TFrameForm* frame) {
  QStringList captions;
  for (QAction* a : frame->menuBar()->actions()) captions << a->text();
  return captions;
}
}  // namespace

// Each test function gets a fresh ShellFixture from init and loses it in cleanup. Answers queued
// in f->dialogs, reported errors and the settings file therefore never carry over from one test
// function to the next.
class FrameWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

 private slots:
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  // Checks the frame at start: it becomes shell::FrameForm and takes the release name as its
  // title, while Application().Title keeps the short name. It has no document window and a
  // ColumnStart of 0. Its icon offers four sizes, and each one renders at exactly its own size.
  void startsWithNoDocumentWindow() {
    TFrameForm* frame = f->StartFrame();
    QCOMPARE(shell::FrameForm, frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral(TALLYMAKER_RELEASE_NAME));
    QCOMPARE(Application().Title, QStringLiteral("Tallymaker 1.0"));
    QVERIFY(frame->ClientArea->subWindowList().isEmpty());
    QCOMPARE(frame->ColumnStart, 0);
    QCOMPARE(frame->windowIcon().availableSizes(),
             (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
    for (int size : {16, 32, 48, 256})
      QCOMPARE(frame->windowIcon().pixmap(size).size(), QSize(size, size));
  }

  // The font name from the settings file at start, and back to it at shutdown.
  void settingsFileFontName_data() {
    QTest::addColumn<QByteArray>("before");  // "<none>": no settings file
    QTest::addColumn<QString>("font");
    QTest::addColumn<QByteArray>("after");
    // Without a settings file the frame uses its default family, and shutdown creates the file
    // with a [Font] section and CR LF breaks.
    QTest::newRow("no file") << QByteArray("<none>") << "Arial" << QByteArray("[Font]\r\nName=Arial\r\n");
    QTest::newRow("name read") << QByteArray("[Font]\r\nName=Courier New\r\n") << "Courier New"
                               << QByteArray("[Font]\r\nName=Courier New\r\n");
    // An empty Name leaves the designed family in place, and shutdown then writes that family back
    // instead of the empty value.
    QTest::newRow("empty name keeps the designed font")
        << QByteArray("[Font]\r\nName=\r\n") << "MS Sans Serif" << QByteArray("[Font]\r\nName=MS Sans Serif\r\n");
    // A 40-character name is cut to its first 31 characters at start. Those 31 characters are what
    // shutdown writes back.
    QTest::newRow("40 characters cut to 31")
        << QByteArray("[Font]\r\nName=" + QByteArray(40, 'x') + "\r\n") << QString(31, QLatin1Char('x'))
        << QByteArray("[Font]\r\nName=" + QByteArray(31, 'x') + "\r\n");
    // A file with LF breaks and other keys: Name is added at the end of the [Font] section using
    // the file's own LF breaks, and [Window] is left as it was.
    QTest::newRow("other keys kept") << QByteArray("[Font]\nSize=9\n[Window]\nTop=1\n") << "Arial"
                                     << QByteArray("[Font]\nSize=9\nName=Arial\n[Window]\nTop=1\n");
  }
  // The family read at start must reach both the frame's Font and a new document window's editor.
  // After StopFrame, the file (passed through WithoutLayout) must match the expected bytes, and no
  // error may have been reported.
  void settingsFileFontName() {
    QFETCH(QByteArray, before);
    QFETCH(QString, font);
    QFETCH(QByteArray, after);
    // Writes a settings file only when the row has one, so the "no file" row starts from a missing
    // file.
    if (before != "<none>") WriteBytes(f->SettingsPath(), before.toStdString());
    TFrameForm* frame = f->StartFrame();
    QCOMPARE(frame->Font.family(), font);
    // Opens one document window, at index 0 of DocumentWindows, whose editor font is then
    // compared.
    frame->New1Click(nullptr);
    QCOMPARE(frame->DocumentWindows().value(0)->Editor->font().family(), font);
    // StopFrame runs the shutdown that writes the font name back to the settings file.
    f->StopFrame();
    QCOMPARE(Raw(WithoutLayout(ReadBytes(f->SettingsPath()))), after);
    QVERIFY(f->Errors().isEmpty());
  }

  // A Font replaced during the run is what shutdown writes, not the name read at start. Only the
  // family name is written; the size of 12 does not appear in the file.
  void fontChosenDuringTheRunIsSaved() {
    TFrameForm* frame = f->StartFrame();
    frame->Font = QFont(QStringLiteral("Courier New"), 12);
    f->StopFrame();
    QCOMPARE(WithoutLayout(ReadBytes(f->SettingsPath())), std::string("[Font]\r\nName=Courier New\r\n"));
  }

  // A settings file that cannot be written is reported; the shutdown goes on.
  void unwritableSettingsFileIsReportedAndShutdownGoesOn_data() {
    QTest::addColumn<bool>("installed");  // the executable's folder cannot be written
    QTest::addColumn<QString>("settings");
    // A read-only file beside the executable: the write must fail, and the file must keep its old
    // content.
    QTest::newRow("read-only file beside the executable") << false << "tallymaker.INI";
    // Both bin and config are read-only, so neither the executable's folder nor the configuration
    // folder can receive the file, and it is expected never to appear.
    QTest::newRow("installed, configuration folder read-only") << true << "config/tallymaker/tallymaker.INI";
  }
  // Shutdown must report exactly one error, naming the path and ending in a full stop. The
  // document window opened earlier must still be deleted, which shows that the failed write did
  // not stop the rest of the shutdown.
  void unwritableSettingsFileIsReportedAndShutdownGoesOn() {
    QFETCH(bool, installed);
    QFETCH(QString, settings);
    const QString path = f->Path(settings);
    if (installed) {
      QDir(f->dir.path()).mkdir(QStringLiteral("bin"));
      QDir(f->dir.path()).mkdir(QStringLiteral("config"));
      // Locks both folders before the executable is placed in bin and XDG_CONFIG_HOME points at
      // config. The settings then resolve to config/tallymaker/tallymaker.INI, whose folder cannot
      // be created.
      QFile::setPermissions(f->Path("bin"), kReadOnlyFolder);
      QFile::setPermissions(f->Path("config"), kReadOnlyFolder);
      Application().ExeName = f->Path("bin/tallymaker");
      qputenv("XDG_CONFIG_HOME", f->Path("config").toLocal8Bit());
    } else {
      WriteBytes(path, "[Font]\r\nName=Old\r\n");
      // Old content is written first and the file is then made owner-read-only. Reading still
      // works, but writing the new family fails.
      QFile::setPermissions(path, QFileDevice::ReadOwner);
    }
    TFrameForm* frame = f->StartFrame();
    frame->New1Click(nullptr);
    // Held through a QPointer so that after shutdown the test can tell whether the window was
    // deleted, instead of holding a dangling pointer.
    QPointer<TEditForm> window = frame->DocumentWindows().value(0);
    // A changed family gives the shutdown a new value to write, so the write is really attempted.
    frame->Font.setFamily(QStringLiteral("Courier New"));
    f->StopFrame();
    QCOMPARE(f->Errors(), QStringList{"Unable to write to " + path + "."});
    QVERIFY(!window);
    QCOMPARE(ReadBytes(path), std::string(installed ? "<missing>" : "[Font]\r\nName=Old\r\n"));
  }

  // With a writable folder, "run.bin" gets "run.INI" beside it (the extension is replaced, not
  // appended), and nothing is created in the user configuration folder.
  void settingsFileIsBesideTheExecutable() {
    Application().ExeName = f->Path("run.bin");
    f->StartFrame();
    f->StopFrame();
    QVERIFY(QFile::exists(f->Path("run.INI")));
    QVERIFY(QDir(f->configHome.path()).isEmpty());
  }

  // An installed copy cannot write beside itself (/usr/bin): it keeps the same file in the
  // user's configuration folder, and reads it back from there at the next start.
  void installedCopyKeepsItsSettingsInTheUserConfigFolder() {
    // A read-only bin folder keeps the executable's folder unwritable, which sends the settings to
    // a program subfolder under configHome.
    QDir(f->dir.path()).mkdir(QStringLiteral("bin"));
    QFile::setPermissions(f->Path("bin"), kReadOnlyFolder);
    Application().ExeName = f->Path("bin/tallymaker");
    const QString folder = f->configHome.filePath(QStringLiteral("tallymaker"));
    TFrameForm* frame = f->StartFrame();
    // No settings file exists yet, so the frame starts with its default family.
    QCOMPARE(frame->Font.family(), QStringLiteral("Arial"));
    frame->Font = QFont(QStringLiteral("Courier New"), 12);
    f->StopFrame();
    QVERIFY(f->Errors().isEmpty());
    QCOMPARE(WithoutLayout(ReadBytes(folder + "/tallymaker.INI")), std::string("[Font]\r\nName=Courier New\r\n"));
    constexpr int kOwnerGroupOther = 0x7077;  // QFileDevice's permission bits apart from "User"
    // The created folder must allow read, write and execute for the owner and nothing for group or
    // others.
    QCOMPARE(QFileInfo(folder).permissions().toInt() & kOwnerGroupOther,
             (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner).toInt());
    // No file may appear beside the executable, even though the write succeeded elsewhere.
    QVERIFY(!QFile::exists(f->Path("bin/tallymaker.INI")));
    // A second start reads the family back from the configuration folder, which shows that start
    // and shutdown agree on the location.
    QCOMPARE(f->StartFrame()->Font.family(), QStringLiteral("Courier New"));
  }

  // A cancelled file dialog (a nullopt answer) opens no window. The single Open request must carry
  // the "*.txt" default extension and a filter made of description|pattern pairs separated by '|'.
  void openCancelledCreatesNoWindow() {
    TFrameForm* frame = f->StartFrame();
    f->dialogs.AnswerFile(std::nullopt);
    frame->Open1Click(nullptr);
    QVERIFY(frame->ClientArea->subWindowList().isEmpty());
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::File);
    QCOMPARE(static_cast<int>(asked.size()), 1);
    QCOMPARE(asked[0].request.kind, platform::FileDialogRequest::Kind::Open);
    QCOMPARE(asked[0].request.defaultExt, QStringLiteral("*.txt"));
    QCOMPARE(asked[0].request.filter,
             QStringLiteral("Text files (*.txt)|*.txt|Internet documents (*.htm,*.html)|*.htm,*.html|All files|*.*"));
  }

  // Opening a file moves the current directory to the file's folder and titles the window with the
  // bare file name. It also registers the window among the frame's owned windows. The next Open
  // dialog then offers the last opened path.
  void openMovesCurrentDirectoryAndOffersTheLastName() {
    TFrameForm* frame = f->StartFrame();
    QDir(f->dir.path()).mkdir(QStringLiteral("texts"));
    WriteBytes(f->Path("texts/a.txt"), "a");
    f->dialogs.AnswerFile(f->Path("texts/a.txt"));
    frame->Open1Click(nullptr);
    QCOMPARE(QDir::currentPath(), f->Path("texts"));
    TEditForm* w = frame->DocumentWindows().value(0);
    QCOMPARE(w->windowTitle(), QStringLiteral("a.txt"));
    QVERIFY(frame->Owned().Windows().contains(w));
    f->dialogs.AnswerFile(std::nullopt);
    w->Open1->trigger();  // the document window's Open runs the frame's
    // The last File request is the one raised by the document window's Open, and it proposes the
    // full path opened before.
    QCOMPARE(f->dialogs.AskedOf(ScriptedDialogs::Kind::File).back().request.fileName,
             f->Path("texts/a.txt"));
  }

  // Exit and logout ask the most recently active window first; the first Cancel stops
  // them (a logout is called off) and leaves nothing agreed.
  void endAsksMostRecentFirstAndStopsAtCancel_data() {
    QTest::addColumn<bool>("logout");
    QTest::newRow("Exit") << false;
    QTest::newRow("logout") << true;
  }
  // Three changed windows are closed in last-activation order b, c, a. The queued answers are No,
  // then Cancel, so B is declined, C cancels, and A is never asked. All three windows stay, and
  // all remain modified, including B. A second close with one Cancel queued adds exactly one more
  // question, which shows that the asking starts over.
  void endAsksMostRecentFirstAndStopsAtCancel() {
    QFETCH(bool, logout);
    TFrameForm* frame = f->StartFrame();
    TEditForm* a = NewChangedWindow(frame, QStringLiteral("a"));
    TEditForm* b = NewChangedWindow(frame, QStringLiteral("b"));
    TEditForm* c = NewChangedWindow(frame, QStringLiteral("c"));
    a->Doc().Name(QStringLiteral("A"));
    b->Doc().Name(QStringLiteral("B"));
    c->Doc().Name(QStringLiteral("C"));
    frame->ClientArea->setActiveSubWindow(b);  // order of last activation: b, c, a
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    // The logout path goes through CommitDataRequest with a scripted request and must cancel it.
    // The Exit path goes through close(), which returns false when it is refused.
    if (logout) {
      ScriptedSaveRequest request;
      frame->CommitDataRequest(request);
      QVERIFY(request.cancelled);
    } else {
      QVERIFY(!frame->close());
    }
    QCOMPARE(ConfirmTexts(f->dialogs), QStringList({"Save changes to B?", "Save changes to C?"}));
    QVERIFY(!Application().Terminated());
    QCOMPARE(frame->ClientArea->subWindowList().size(), 3);
    QVERIFY(a->Doc().Modified() && b->Doc().Modified() && c->Doc().Modified());
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    QVERIFY(!frame->close());
    QCOMPARE(ConfirmTexts(f->dialogs).size(), 3);
  }

  // Once every window agreed, the session's closing of the program asks nothing more,
  // unless the user did something in between.
  void agreedLogoutIsNotAskedAgain() {
    // The newer window, "dropped", is asked first and answered No. "kept" is answered Yes, and the
    // Save as answer writes "kept" to kept.txt. The request is not cancelled, and the program
    // keeps running until the session ends it.
    TFrameForm* frame = f->StartFrame();
    TEditForm* kept = NewChangedWindow(frame, QStringLiteral("kept"));
    NewChangedWindow(frame, QStringLiteral("dropped"));
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    f->dialogs.AnswerConfirm(ConfirmAnswer::Yes);
    f->dialogs.AnswerFile(f->Path("kept.txt"));
    ScriptedSaveRequest request;
    frame->CommitDataRequest(request);
    QVERIFY(!request.cancelled);
    QCOMPARE(ReadBytes(f->Path("kept.txt")), std::string("kept"));
    QVERIFY(!Application().Terminated());  // the session, not the request, ends the program

    // A key press in an editor is user activity. It revokes the agreement, so the next close asks
    // again and stops at the Cancel, making three questions in all.
    QTest::keyClick(kept->Editor, Qt::Key_X);
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    QVERIFY(!frame->close());
    QCOMPARE(ConfirmTexts(f->dialogs).size(), 3);

    // Two No answers let the new commit request agree both windows again. The following close asks
    // nothing (the count stays at 5) and ends the program.
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    frame->CommitDataRequest(request);
    QVERIFY(frame->close());
    QCOMPARE(ConfirmTexts(f->dialogs).size(), 5);
    QVERIFY(Application().Terminated());
  }

  // Without leave to ask, nothing is asked and nothing is agreed.
  void logoutWithoutInteractionAsksNothing() {
    // With interaction forbidden, the frame neither asks nor cancels the logout. Because nothing
    // was agreed, a later close still asks, and a Cancel refuses it.
    TFrameForm* frame = f->StartFrame();
    NewChangedWindow(frame, QStringLiteral("a"));
    ScriptedSaveRequest request;
    request.interaction = false;
    frame->CommitDataRequest(request);
    QVERIFY(!request.cancelled);
    QVERIFY(f->dialogs.Asked().empty());
    f->dialogs.AnswerConfirm(ConfirmAnswer::Cancel);
    QVERIFY(!frame->close());
  }

  // Three windows: changed "a", an unchanged new window, and kept.txt edited last. Asked most
  // recent first, kept.txt gets Yes and is saved to its own file without a dialog. The unchanged
  // window is skipped, and "a" gets No, so there are exactly two questions. The inserted text
  // comes before the old content, giving "new old".
  void exitEndsWhenEveryWindowAgrees() {
    TFrameForm* frame = f->StartFrame();
    NewChangedWindow(frame, QStringLiteral("a"));
    frame->New1Click(nullptr);  // unchanged: not asked
    WriteBytes(f->Path("kept.txt"), "old");
    f->dialogs.AnswerFile(f->Path("kept.txt"));
    frame->Open1Click(nullptr);
    TEditForm* kept = frame->DocumentWindows().value(0);
    InsertText(*kept, QStringLiteral("new "));
    f->dialogs.AnswerConfirm(ConfirmAnswer::Yes);
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    frame->Exit1->trigger();
    QVERIFY(Application().Terminated());
    QCOMPARE(ReadBytes(f->Path("kept.txt")), std::string("new old"));
    QCOMPARE(static_cast<int>(f->dialogs.AskedOf(ScriptedDialogs::Kind::Confirm).size()), 2);
  }

  // With no document window, close ends the program immediately and shows no dialog at all.
  void exitWithNoWindowEndsAtOnce() {
    TFrameForm* frame = f->StartFrame();
    QVERIFY(frame->close());
    QVERIFY(Application().Terminated());
    QVERIFY(f->dialogs.Asked().empty());
  }

  // "Yes" whose Save as is cancelled must not let Exit lose the changes.
  void exitRefusedWhenSaveDoesNotHappen() {
    // Yes leads to Save as, and the cancelled file dialog means nothing was saved. The close must
    // therefore be refused, with the document still modified.
    TFrameForm* frame = f->StartFrame();
    TEditForm* w = NewChangedWindow(frame, QStringLiteral("unsaved"));
    f->dialogs.AnswerConfirm(ConfirmAnswer::Yes);
    f->dialogs.AnswerFile(std::nullopt);
    QVERIFY(!frame->close());
    QVERIFY(!Application().Terminated());
    QVERIFY(w->Doc().Modified());
  }

  // Each File shortcut runs its item, from the editor as from the frame with no document,
  // and the editor takes none of them for itself.
  void fileShortcutsRunTheirItems_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Ctrl+N") << (Qt::CTRL | Qt::Key_N) << "new window";
    QTest::newRow("Ctrl+O") << (Qt::CTRL | Qt::Key_O) << "open dialog";
    QTest::newRow("Ctrl+S") << (Qt::CTRL | Qt::Key_S) << "saved";
    QTest::newRow("Ctrl+Shift+S") << (Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "save dialog";
    QTest::newRow("Ctrl+P") << (Qt::CTRL | Qt::Key_P) << "print";
    QTest::newRow("Ctrl+W") << (Qt::CTRL | Qt::Key_W) << "closed";
    QTest::newRow("Ctrl+Q") << (Qt::CTRL | Qt::Key_Q) << "ended";
  }
  // Opens and edits a.txt so that Save has something to write. It then activates the frame and
  // focuses the editor, so each shortcut is pressed inside the editor itself.
  void fileShortcutsRunTheirItems() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, effect);
    TFrameForm* frame = f->StartFrame();
    WriteBytes(f->Path("a.txt"), "old");
    f->dialogs.AnswerFile(f->Path("a.txt"));
    frame->Open1Click(nullptr);
    QPointer<TEditForm> w = frame->DocumentWindows().value(0);
    QVERIFY(w);
    InsertText(*w, QStringLiteral("new "));
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    w->Editor->setFocus();
    // The answers are taken in order: only what the item asks.
    if (effect.endsWith(QStringLiteral("dialog"))) f->dialogs.AnswerFile(std::nullopt);
    // Close and Exit ask about the changed document, and No lets both go ahead without saving.
    if (effect == "closed" || effect == "ended") f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    // The count of file requests before the key press, so fileAsked means that exactly one new
    // request was made.
    const auto filesAsked = f->dialogs.AskedOf(ScriptedDialogs::Kind::File).size();
    QTest::keyClick(w->Editor, key.key(), key.keyboardModifiers());
    // Runs deferred deletions so that a window closed by Ctrl+W is deleted and the QPointer w
    // becomes null.
    ProcessDeletions();
    const auto files = f->dialogs.AskedOf(ScriptedDialogs::Kind::File);
    const bool fileAsked = files.size() == filesAsked + 1;
    if (effect == "new window") {
      QCOMPARE(frame->DocumentWindows().size(), 2);
    } else if (effect == "open dialog") {
      QVERIFY(fileAsked);
      QCOMPARE(files.back().request.kind, platform::FileDialogRequest::Kind::Open);
    } else if (effect == "saved") {
      // Ctrl+S saved to the opened file without a dialog; "new " was inserted before the old
      // content.
      QCOMPARE(ReadBytes(f->Path("a.txt")), std::string("new old"));
    } else if (effect == "save dialog") {
      QVERIFY(fileAsked);
      QCOMPARE(files.back().request.kind, platform::FileDialogRequest::Kind::Save);
    } else if (effect == "print") {
      // The test machine has no printer: Print says so.
      QCOMPARE(f->Errors(), QStringList{QStringLiteral("There is no default printer currently selected.")});
    } else if (effect == "closed") {
      // Ctrl+W closed and deleted the window, so the QPointer is cleared.
      QVERIFY(!w);
    } else if (effect == "ended") {
      QVERIFY(Application().Terminated());
    }
    // None of them typed into the document.
    if (w) QCOMPARE(Text(*w), QStringLiteral("new old"));
  }

  // The frame's File menu without a document holds New, Open, Reopen and Exit. These rows cover
  // the three items that have shortcuts.
  void frameFileShortcutsWithNoDocument_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Ctrl+N") << (Qt::CTRL | Qt::Key_N);
    QTest::newRow("Ctrl+O") << (Qt::CTRL | Qt::Key_O);
    QTest::newRow("Ctrl+Q") << (Qt::CTRL | Qt::Key_Q);
  }
  void frameFileShortcutsWithNoDocument() {
    QFETCH(QKeyCombination, key);
    TFrameForm* frame = f->StartFrame();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    f->dialogs.AnswerFile(std::nullopt);
    // The key goes to the frame itself, since there is no editor to receive it.
    QTest::keyClick(frame, key.key(), key.keyboardModifiers());
    // Ctrl+N makes exactly one window, Ctrl+O asks exactly one file question (answered by the
    // queued cancel), and Ctrl+Q ends the program.
    if (key.key() == Qt::Key_N) QCOMPARE(frame->DocumentWindows().size(), 1);
    if (key.key() == Qt::Key_O)
      QCOMPARE(static_cast<int>(f->dialogs.AskedOf(ScriptedDialogs::Kind::File).size()), 1);
    if (key.key() == Qt::Key_Q) QVERIFY(Application().Terminated());
  }

  // Exit in a document window reaches the frame's Exit and ends the program.
  void documentWindowExitRunsTheFramesExit() {
    TFrameForm* frame = f->StartFrame();
    frame->New1Click(nullptr);
    frame->DocumentWindows().value(0)->Exit1->trigger();
    QVERIFY(Application().Terminated());
  }

  // Without a document, the bar holds the frame's three menus, with its File first. With a
  // document, the active window's File, Edit, Options, Enumeration and Analysis take the lead, and
  // the frame's Window and Help follow. The bar switches with activation, keeps its entries when a
  // window is maximized, and falls back to the frame's own menus once every window is closed.
  void menuBarMergesTheActiveDocumentWindow() {
    TFrameForm* frame = f->StartFrame();
    const QStringList own{"&File", "&Window", "&Help"};
    QCOMPARE(BarCaptions(frame), own);
    QCOMPARE(frame->menuBar()->actions().value(0), frame->File1->menuAction());

    frame->New1Click(nullptr);
    TEditForm* first = frame->DocumentWindows().value(0);
    frame->New1Click(nullptr);
    // The newest window is index 0 of DocumentWindows, and it is also the active one, so its File
    // menu leads the bar.
    TEditForm* second = frame->DocumentWindows().value(0);
    const QStringList merged{"&File", "&Edit", "&Options", "&Enumeration", "&Analysis", "&Window", "&Help"};
    QCOMPARE(BarCaptions(frame), merged);
    QCOMPARE(frame->menuBar()->actions().value(0), second->File1->menuAction());
    // The frame's Window menu sits sixth, right after the five document menus.
    QCOMPARE(frame->menuBar()->actions().value(5), frame->Window1->menuAction());

    frame->ClientArea->setActiveSubWindow(first);
    QCOMPARE(frame->menuBar()->actions().value(0), first->File1->menuAction());
    first->showMaximized();
    QCOMPARE(BarCaptions(frame), merged);
    QCOMPARE(frame->menuBar()->actions().value(1), first->Edit1->menuAction());

    QVERIFY(first->close());
    // Runs deferred deletions so that the closed window is gone before the bar is checked again.
    ProcessDeletions();
    QCOMPARE(frame->menuBar()->actions().value(0), second->File1->menuAction());
    QVERIFY(second->close());
    ProcessDeletions();
    QCOMPARE(BarCaptions(frame), own);
    QCOMPARE(frame->menuBar()->actions().value(0), frame->File1->menuAction());
  }

  // Describes each menu item as objectName:text, followed by its shortcuts in brackets, with a
  // separator shown as "-". Document menus have groups {0,1,1,1,1} and the frame has {0,9,9}. The
  // document's File (group 0) therefore replaces the frame's File, and the other four document
  // menus come before Window and Help.
  void documentMenusHaveTheirDesignedItems() {
    TFrameForm* frame = f->StartFrame();
    frame->New1Click(nullptr);
    TEditForm* w = frame->DocumentWindows().value(0);
    auto items = [](QMenu* menu) {
      QStringList out;
      for (QAction* a : menu->actions())
        out << a->objectName() + ":" + (a->isSeparator() ? "-" : a->text()) +
                   (a->shortcuts().isEmpty() ? "" : "[" + QKeySequence::listToString(a->shortcuts()) + "]");
      return out;
    };
    QCOMPARE(items(w->File1), QStringList({"New1:&New[Ctrl+N]", "Open1:&Open...[Ctrl+O]", "Reopen1:&Reopen",
                                           "Reopenwithencoding1:Reopen &with encoding",
                                           "Close1:&Close[Ctrl+W]", "Save1:&Save[Ctrl+S]",
                                           "Saveas1:Save &as...[Ctrl+Shift+S]", "Print1:&Print[Ctrl+P]",
                                           "ExportPDF1:Export as P&DF...", "Printersetup1:Printer setup...",
                                           "Browserview1:Browser view", "N2:-", "Exit1:E&xit[Ctrl+Q]"}));
    QCOMPARE(items(w->Edit1), QStringList({"Cut1:Cu&t[Ctrl+X]", "Copy1:&Copy[Ctrl+C]", "Paste1:&Paste[Ctrl+V]",
                                           "Delete1:De&lete[Ctrl+D]", "N3:-", "Selectall1:Select &all[Ctrl+A]",
                                           "N1:-", "Sortselection1:&Sort selection", "N4:-",
                                           "Undo1:&Undo[Ctrl+Z]", "Redo1:&Redo[Ctrl+Y; Ctrl+Shift+Z]", "N6:-",
                                           "Find1:&Find...[Ctrl+F]", "Replace1:R&eplace...[Ctrl+H]",
                                           "Findnext1:Find &next[F3]",
                                           "Findprevious1:Find pre&vious[Shift+F3]"}));
    QCOMPARE(items(w->Character1), QStringList({"Wordwrap1:&Word wrap", "N5:-", "Font1:&Font...",
                                                "HTMLoutput1:HTML output", "IgnoreColumns1:Ignore Columns...",
                                                "Tables1:&Tables...", "Linevalues1:Line &values",
                                                "Linevaluestable1:Line values ta&ble"}));
    QCOMPARE(items(w->Enumeration1), QStringList({"Rules1:&Rules[Ctrl+R]", "Calculate1:&Calculate[Ctrl+E]",
                                                  "Calculator1:C&alculator"}));
    QCOMPARE(items(w->Analysis1), QStringList({"Searchforresult1:&Search for numeric"}));
    QCOMPARE(items(w->PopupMenu1), QStringList({"Cut2:Cu&t", "Copy2:&Copy", "Paste2:&Paste"}));
    QCOMPARE(w->MainMenu1.Groups(), (std::vector<int>{0, 1, 1, 1, 1}));
    QCOMPARE(items(frame->File1),
             QStringList({"New1:&New[Ctrl+N]", "Open1:&Open...[Ctrl+O]", "Reopen1:&Reopen", "N1:-",
                          "Exit1:E&xit[Ctrl+Q]"}));
    // Reopen is a submenu in both windows: its menu action leads back to the Reopen menu itself.
    QVERIFY(w->Reopen1->menuAction()->menu() == w->Reopen1 && frame->Reopen1->menuAction()->menu() == frame->Reopen1);
    // The frame's Exit item reports group 9.
    QCOMPARE(platform::GroupIndex(frame->Exit1), 9);
    QCOMPARE(frame->MainMenu1.Groups(), (std::vector<int>{0, 9, 9}));
  }

  // aboutToShow fills the Window menu with four commands, a separator, and one numbered entry per
  // window in creation order, with the active window's entry checked. The '&' in "b&c.txt" is
  // doubled, so Qt shows it as a literal ampersand rather than a mnemonic.
  void windowListFollowsTheWindows() {
    TFrameForm* frame = f->StartFrame();
    frame->New1Click(nullptr);
    TEditForm* first = frame->DocumentWindows().value(0);
    WriteBytes(f->Path("b&c.txt"), "");
    f->dialogs.AnswerFile(f->Path("b&c.txt"));
    frame->Open1Click(nullptr);
    emit frame->Window1->aboutToShow();
    QStringList entries;
    for (QAction* a : frame->Window1->actions())
      entries << (a->isSeparator() ? "-" : a->text()) + (a->isChecked() ? "*" : "");
    QCOMPARE(entries, QStringList({"&Tile", "&Cascade", "&Arrange icons", "&Values", "-", "&1 Untitled",
                                   "&2 b&&c.txt*"}));
    // Triggering entry 5 ("&1 Untitled") activates the first window.
    frame->Window1->actions().value(5)->trigger();
    QCOMPARE(frame->ClientArea->activeSubWindow(), first);
    emit frame->Window1->aboutToShow();
    // Refilling the menu keeps seven actions, so the old window entries are replaced rather than
    // added to.
    QCOMPARE(frame->Window1->actions().size(), 7);
  }

  // With no window, the three commands do nothing. With three windows, Tile leaves the first two
  // without overlap, and Cascade gives them different positions. Arrange icons lines the minimized
  // windows up along the viewport's bottom edge from x = 0, even after one was moved to (300, 10).
  // The second icon then starts at the first icon's width.
  void arrangementCommands() {
    TFrameForm* frame = f->StartFrame();
    frame->resize(800, 600);
    // Nothing to arrange: nothing happens.
    frame->Tile1Click(nullptr);
    frame->Cascade1Click(nullptr);
    frame->Arrangeicons1Click(nullptr);
    for (int i = 0; i < 3; ++i) frame->New1Click(nullptr);
    const auto windows = frame->ClientArea->subWindowList(QMdiArea::CreationOrder);
    frame->Tile1->trigger();
    QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));
    frame->Cascade1->trigger();
    QVERIFY(windows[0]->pos() != windows[1]->pos());
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    windows[0]->move(300, 10);
    frame->Arrangeicons1->trigger();
    const int bottom = frame->ClientArea->viewport()->height();
    QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
    QCOMPARE(windows[2]->geometry().bottom() + 1, bottom);
    QCOMPARE(windows[0]->x(), 0);
    QCOMPARE(windows[2]->x(), windows[0]->width());
  }

  // About shows one message whose caption is the Application title and whose text starts with the
  // release name and a line break.
  void aboutBox() {
    TFrameForm* frame = f->StartFrame();
    frame->About1->trigger();
    const auto shown = f->dialogs.AskedOf(ScriptedDialogs::Kind::Message);
    QCOMPARE(static_cast<int>(shown.size()), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Tallymaker 1.0"));
    QVERIFY(shown[0].text.startsWith(QStringLiteral(TALLYMAKER_RELEASE_NAME "\n")));
  }

  void askIgnoreColumns_data() {
    QTest::addColumn<QString>("entry");  // "<cancel>" for Cancel
    QTest::addColumn<int>("columnStart");
    // A parsed entry n gives ColumnStart n + 1: "9" gives 10, "0" gives 1, "+7" gives 8, "-3"
    // gives -2, and "  12" gives 13 (leading blanks are accepted). "$1F" is read as hexadecimal 31
    // and gives 32. Empty input, letters, a trailing blank and "2147483648" give 1, and Cancel
    // gives 0.
    const struct {
      const char* entry;
      int start;
    } cases[] = {{"9", 10},   {"0", 1},          {"", 1},    {"abc", 1},
                 {"  12", 13}, {"12 ", 1},        {"+7", 8},  {"-3", -2},
                 {"$1F", 32}, {"2147483647", INT32_MIN},      {"2147483648", 1},
                 {"<cancel>", 0}};
    for (const auto& c : cases) QTest::newRow(c.entry) << QString::fromLatin1(c.entry) << c.start;
  }
  // ColumnStart starts at 77 so that every row shows whether the dialog replaced it. Even Cancel
  // sets 0 rather than keeping 77. In every row the dialog is captioned "Ignore", asks for
  // "Columns" and proposes "9", whatever the current value.
  void askIgnoreColumns() {
    QFETCH(QString, entry);
    QFETCH(int, columnStart);
    TFrameForm* frame = f->StartFrame();
    frame->ColumnStart = 77;
    f->dialogs.AnswerInput(entry == "<cancel>" ? std::nullopt : std::optional<QString>(entry));
    frame->AskIgnoreColumns();
    QCOMPARE(frame->ColumnStart, columnStart);
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::Input);
    QCOMPARE(asked[0].caption, QStringLiteral("Ignore"));
    QCOMPARE(asked[0].text, QStringLiteral("Columns"));
    QCOMPARE(asked[0].value, QStringLiteral("9"));
    frame->ColumnStart = 0;
  }
};

// The QApplication must exist before any widget is made. RunSuites then runs the single test
// object with the command-line arguments.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FrameWindowTest frame;
  return RunSuites(argc, argv, {&frame});
}

#include "frame_window_tests.moc"
