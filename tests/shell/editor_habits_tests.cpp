// Habits users bring from other editors: files named on the command line, File, Reopen,
// dropped files, Undo and Redo in the Edit menu (and undo after Sort), Ctrl+Tab between
// windows.
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>
#include <QtTest>
#include <unistd.h>

#include <climits>

#include "frame/CommandLine.h"
#include "window/FileDrop.h"
#include "ShellFixture.h"
#include "SuiteMain.h"

using namespace tally;
using namespace tally::test;
using shell::CommandLine;
using shell::TEditForm;
using shell::TFrameForm;

namespace {

// Collects the window titles in list order, so one comparison checks both which documents opened
// and the order they appear in.
QStringList Titles(const QList<TEditForm*>& windows) {
  QStringList titles;
  for (TEditForm* w : windows) titles << w->windowTitle();
  return titles;
}

// The document windows in the order they were created.
QList<TEditForm*> InCreationOrder(TFrameForm* frame) {
  // Walks the client area in creation order. The frame's DocumentWindows() differs: the tests
  // expect its first entry to be the newest and active window.
  QList<TEditForm*> windows;
  // qobject_cast yields null for any subwindow that is not a TEditForm, so only document windows
  // are kept.
  for (QMdiSubWindow* w : frame->ClientArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* form = qobject_cast<TEditForm*>(w)) windows << form;
  return windows;
}

// Flattens a parse result into "action|path@line|...". For example, {"+3", "a", "b"} becomes
// "open|a@3|b@0".
QString Described(const CommandLine& command) {
  // Indexed by the integer value of CommandLine::Action, so this order must match the order of
  // that enum's enumerators.
  static const char* const kActions[] = {"open", "help", "version", "wrong usage"};
  QStringList parts{QLatin1String(kActions[static_cast<int>(command.action)])};
  for (const auto& file : command.files)
    parts << file.path + QLatin1Char('@') + QString::number(file.line);
  return parts.join(QLatin1Char('|'));
}

// Writes each file (in the fixture's folder, made as needed) with the same text.
void WriteFiles(ShellFixture& f, const QStringList& names, const std::string& text = "text") {
  // Makes the parent folder first, so nested names such as "sub dir/ñandú.txt" can be written.
  for (const QString& name : names) {
    QDir().mkpath(QFileInfo(f.Path(name)).absolutePath());
    WriteBytes(f.Path(name), text);
  }
}

// The entries of a Reopen submenu as the File menu shows them when it opens.
QStringList ReopenEntries(QMenu* file, QMenu* reopen) {
  // Emitting aboutToShow by hand runs the slots connected to it, as opening the menu would. This
  // lets the submenu rebuild from the current list before its actions are read.
  emit file->aboutToShow();
  QStringList entries;
  for (QAction* a : reopen->actions()) entries << a->text();
  return entries;
}

// A drag from outside the program that enters the widget and is dropped on it; true when
// the widget took it.
bool Drop(QWidget* target, QMimeData* data) {
  // Mirrors Qt's drag protocol: the drop is sent only if the enter event was accepted, so a widget
  // that refuses the drag never sees the drop.
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QMimeData* FileList(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths)
    urls << (p.contains(QLatin1String("://")) ? QUrl(p) : QUrl::fromLocalFile(p));
  data->setUrls(urls);
  return data;
}

// Makes the frame the active window, so that keys reach the focus widget.
void Activate(TFrameForm* frame) {
  frame->activateWindow();
  // A window that does not become active only logs a warning; the test goes on and its own checks
  // decide.
  if (!QTest::qWaitForWindowActive(frame)) qWarning("the frame window is not active");
}

// Sends the key to whatever widget has focus, so shortcuts resolve as they would for a user's key
// press. QVERIFY returns from this helper early if nothing has focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus);
  QTest::keyClick(focus, key, modifiers);
}

}  // namespace

// Data-driven checks of ParseCommandLine. Each row gives the arguments, the names the existence
// callback reports as real files, and the expected Described() string.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("parsed");
    const QStringList none;
    QTest::newRow("nothing") << none << none << "open";
    QTest::newRow("several files in order, spaces and non-ASCII letters")
        << QStringList{"b.txt", "a b.txt", u"\u00f1and\u00fa.txt"_qs} << none
        << u"open|b.txt@0|a b.txt@0|\u00f1and\u00fa.txt@0"_qs;
    QTest::newRow("+N is for the next file only")
        << QStringList{"+3", "a", "b"} << none << "open|a@3|b@0";
    QTest::newRow(":N after the file")
        << QStringList{"a:7", "dir/b.c:12"} << none << "open|a@7|dir/b.c@12";
    QTest::newRow(":N wins over +N") << QStringList{"+2", "a:5"} << none << "open|a@5";
    QTest::newRow("a file named with :N itself")
        << QStringList{"a:7"} << QStringList{"a:7"} << "open|a:7@0";
    // A colon counts as a line suffix only with digits after it and a name before it, so "a:b",
    // "c:" and ":4" all stay file names.
    QTest::newRow("no digits after the colon")
        << QStringList{"a:b", "c:", ":4"} << none << "open|a:b@0|c:@0|:4@0";
    // 99999999999 does not fit in an int (at most 2147483647), so the expected line is clamped to
    // INT_MAX.
    QTest::newRow("a line past any int is the last line")
        << QStringList{"+99999999999", "a"} << none << QStringLiteral("open|a@%1").arg(INT_MAX);
    QTest::newRow("+ without digits names a file")
        << QStringList{"+x", "+"} << none << "open|+x@0|+@0";
    QTest::newRow("after -- every argument is a file")
        << QStringList{"--", "--help", "-x", "+3"} << none << "open|--help@0|-x@0|+3@0";
    QTest::newRow("a lone - is a file name") << QStringList{"-"} << none << "open|-@0";
    QTest::newRow("--help wins over files and wrong options")
        << QStringList{"a", "-q", "--help", "b"} << none << "help";
    QTest::newRow("-h") << QStringList{"-h"} << none << "help";
    QTest::newRow("--version") << QStringList{"a", "--version"} << none << "version";
    QTest::newRow("an unknown option opens nothing")
        << QStringList{"a", "--bogus"} << none << "wrong usage";
    // A trailing +N has no file to apply to, so the whole command line is wrong usage.
    QTest::newRow("+N with no file after it") << QStringList{"a", "+3"} << none << "wrong usage";
  }
  void parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, existing);
    QFETCH(QString, parsed);
    const CommandLine command =
        shell::ParseCommandLine(arguments, [&](const QString& p) { return existing.contains(p); });
    QCOMPARE(Described(command), parsed);
    // A problem text must be present exactly when the action is WrongUsage, and absent for every
    // other action.
    QCOMPARE(command.problem.isEmpty(), command.action != CommandLine::Action::WrongUsage);
  }
};

class OpenFilesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  // Opens what the arguments name, as the program does at start.
  void Start(const QStringList& arguments) {
    // Existence is checked against the real file system here, so the ":N" reading is decided by
    // the fixture's files.
    TFrameForm* frame = f->StartFrame();
    const CommandLine command =
        shell::ParseCommandLine(arguments, [](const QString& p) { return QFileInfo::exists(p); });
    QCOMPARE(command.action, CommandLine::Action::Open);
    frame->OpenFiles(command.files);
    ProcessDeletions();
  }

 private slots:
  // A fresh fixture per test function, destroyed in cleanup, so no window, file or setting carries
  // over between tests.
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  // Relative names are the starting folder's, though each file opened makes its own
  // folder current.
  void eachFileInItsWindowTheLastActiveAndItsFolderCurrent_data() {
    QTest::addColumn<QStringList>("names");
    // An empty folder stands for the fixture's own folder. With the file in "sub dir" first, the
    // files opened after it in the root make the root current again.
    QTest::addColumn<QString>("folder");  // current at the end
    const QString sub = u"sub dir/\u00f1and\u00fa.txt"_qs;
    QTest::newRow("other folder last")
        << QStringList{"one.txt", "with space.txt", sub} << "sub dir";
    QTest::newRow("other folder first") << QStringList{sub, "one.txt", "with space.txt"} << "";
  }
  void eachFileInItsWindowTheLastActiveAndItsFolderCurrent() {
    QFETCH(QStringList, names);
    QFETCH(QString, folder);
    WriteFiles(*f, names);
    // Gives the first file distinct content, so its window can be told apart from the others,
    // which all hold "text".
    WriteBytes(f->Path(names[0]), "first");
    Start(names);
    QStringList titles;
    for (const QString& name : names) titles << QFileInfo(name).fileName();
    QCOMPARE(Titles(InCreationOrder(f->frame)), titles);
    // The newest window comes first in DocumentWindows(), so its title is the last name given.
    QCOMPARE(f->frame->DocumentWindows().value(0)->windowTitle(), titles.last());
    QCOMPARE(f->frame->ClientArea->activeSubWindow(), f->frame->DocumentWindows().value(0));
    QCOMPARE(Text(*InCreationOrder(f->frame).value(0)), QStringLiteral("first"));
    // cleanPath brings the expected folder into the form currentPath returns, including for the
    // empty row.
    QCOMPARE(QDir::currentPath(), QDir::cleanPath(f->Path(folder)));
    QVERIFY(f->Errors().isEmpty());
    // Loading a file must not mark its document modified.
    for (TEditForm* w : InCreationOrder(f->frame)) QVERIFY(!w->Doc().Modified());
  }

  // Each file that cannot be opened says so once and leaves no window; the rest open.
  void filesThatCannotBeOpenedLeaveNoWindow() {
    WriteFiles(*f, {"a.txt", "b.txt"});
    QDir().mkpath(f->Path("folder"));
    // A missing name and a folder each produce exactly one error naming the absolute path. Neither
    // leaves a window behind.
    Start({"a.txt", "missing.txt", "folder", "b.txt"});
    QCOMPARE(Titles(InCreationOrder(f->frame)), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(f->frame->ClientArea->subWindowList().size(), 2);
    QCOMPARE(f->Errors(), (QStringList{"Cannot open file " + f->Path("missing.txt") + ".",
                                       "Cannot open file " + f->Path("folder") + "."}));
    // Only the files that opened enter the Recent list, newest first, so b.txt comes before a.txt.
    QCOMPARE(f->frame->Recent.Paths(), (QStringList{f->Path("b.txt"), f->Path("a.txt")}));
  }

  void caretOnTheLineAsked_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");  // 0-based block of the caret
    const QByteArray lines("one\r\ntwo\r\nthree\r\n");
    QTest::newRow("+2") << "+2" << lines << 1;
    QTest::newRow(":3") << ":3" << lines << 2;
    QTest::newRow("past the end: the last line, not the empty end") << ":99" << lines << 2;
    QTest::newRow("no final line break") << ":5" << QByteArray("a\nb") << 1;
    QTest::newRow("line 0 is the first") << ":0" << lines << 0;
    QTest::newRow("an empty file") << "+4" << QByteArray() << 0;
  }
  void caretOnTheLineAsked() {
    QFETCH(QString, argument);
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    WriteBytes(f->Path("doc.txt"), text.toStdString());
    // "+N" goes before the file as a separate argument, while ":N" is glued onto the name, as in
    // "doc.txt:3".
    Start(argument.startsWith('+') ? QStringList{argument, "doc.txt"}
                                   : QStringList{"doc.txt" + argument});
    TEditForm* w = f->frame->DocumentWindows().value(0);
    QVERIFY(w);
    const QTextCursor caret = Caret(*w);
    QCOMPARE(caret.blockNumber(), line);
    // The caret must sit at the start of the line with nothing selected.
    QCOMPARE(caret.positionInBlock(), 0);
    QVERIFY(!caret.hasSelection());
  }
};

// A file that is already open is brought to the front by File, Reopen, the command line
// and a drop, however its path is spelled; File, Open still opens a window of its own.
class AlreadyOpenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

 private slots:
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  void theWindowThatHoldsItComesToTheFront_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("spelling");
    // Four spellings of the same file: the exact name, a detour through "sub/..", a symbolic link,
    // and a hard link. The hard link shares no path with a.txt, so the expected match cannot come
    // from comparing paths alone.
    QTest::newRow("Reopen") << "reopen" << "a.txt";
    QTest::newRow("command line, other spelling") << "command line" << "sub/../a.txt";
    QTest::newRow("drop, symbolic link") << "drop" << "link.txt";
    QTest::newRow("command line, hard link") << "command line" << "hard.txt";
  }
  void theWindowThatHoldsItComesToTheFront() {
    QFETCH(QString, how);
    QFETCH(QString, spelling);
    TFrameForm* frame = f->StartFrame();
    QDir().mkpath(f->Path("sub"));
    WriteBytes(f->Path("a.txt"), "saved");
    WriteBytes(f->Path("other.txt"), "other");
    // QFile::link makes a symbolic link. The POSIX ::link call below makes a hard link and needs
    // the name in local 8-bit encoding.
    QVERIFY(QFile::link(f->Path("a.txt"), f->Path("link.txt")));
    QVERIFY(::link(QFile::encodeName(f->Path("a.txt")).constData(),
                   QFile::encodeName(f->Path("hard.txt")).constData()) == 0);
    TEditForm* a = frame->OpenDocument(f->Path("a.txt"));
    // The unsaved edit shows whether the existing window was brought forward or its file read
    // again. A reload would lose "edited " and the modified flag.
    InsertText(*a, QStringLiteral("edited "));
    TEditForm* other = frame->OpenDocument(f->Path("other.txt"));
    // Makes a.txt's window inactive first, so bringing it to the front is observable.
    QCOMPARE(frame->ClientArea->activeSubWindow(), other);
    const QString path = f->Path(spelling);
    // Only the branch whose label matches "how" runs, so each row exercises exactly one route.
    if (how == "reopen") frame->ReopenFile(path);
    if (how == "command line") frame->OpenFiles({{path, 0}});
    if (how == "drop") frame->OpenDroppedFiles({path});
    ProcessDeletions();
    QCOMPARE(frame->DocumentWindows().size(), 2);
    QCOMPARE(frame->ClientArea->activeSubWindow(), a);
    QCOMPARE(Text(*a), QStringLiteral("edited saved"));
    QVERIFY(a->Doc().Modified());
    QVERIFY(f->Errors().isEmpty());
  }

  void fileOpenStillMakesASecondWindow() {
    TFrameForm* frame = f->StartFrame();
    WriteBytes(f->Path("a.txt"), "saved");
    frame->OpenDocument(f->Path("a.txt"));
    // Queues the path the next file dialog returns, which Open1Click then consumes.
    f->dialogs.AnswerFile(f->Path("a.txt"));
    frame->Open1Click(nullptr);
    QCOMPARE(frame->DocumentWindows().size(), 2);
  }

  // A new window holds no file, even beside a file of its name.
  void anUntitledWindowHoldsNoFile() {
    TFrameForm* frame = f->StartFrame();
    frame->New1Click(nullptr);
    WriteBytes(f->Path("Untitled"), "file");
    // Makes the fixture folder current, where the file named Untitled lies, so that a match by
    // name alone would find the untitled window.
    QDir::setCurrent(f->dir.path());
    frame->OpenFiles({{f->Path("Untitled"), 0}});
    QCOMPARE(frame->DocumentWindows().size(), 2);
    // The new window for the file comes first and holds the file's bytes, not the untitled
    // window's empty text.
    QCOMPARE(Text(*frame->DocumentWindows().value(0)), QStringLiteral("file"));
  }
};

class ReopenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

 private slots:
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  // Opened and saved files, the most recent first, each once, ten at most.
  void orderDuplicatesAndLimit() {
    TFrameForm* frame = f->StartFrame();
    QStringList names;
    // Twelve files are opened, more than the list's limit of ten.
    for (int i = 1; i <= 12; ++i) names << QStringLiteral("f%1.txt").arg(i);
    WriteFiles(*f, names);
    for (const QString& name : names) frame->OpenDocument(f->Path(name));
    // Opening f5 again moves it to the front instead of adding a second entry.
    frame->OpenDocument(f->Path("f5.txt"));
    f->dialogs.AnswerFile(f->Path("saved.txt"));
    frame->New1Click(nullptr);
    frame->DocumentWindows().value(0)->Saveas1Click(nullptr);
    QStringList expected{f->Path("saved.txt"), f->Path("f5.txt")};
    for (int i = 12; i >= 1; --i)
      if (i != 5) expected << f->Path(QStringLiteral("f%1.txt").arg(i));
    // Expected newest first: saved, f5, f12 down to f6, then f4. Cutting to ten drops f3, f2 and
    // f1.
    expected = expected.mid(0, 10);
    QCOMPARE(frame->Recent.Paths(), expected);
    QVERIFY(f->Errors().isEmpty());
  }

  // The list survives a restart in a [Recent] section; the Font section stays as it was.
  void keptInTheSettingsFileBesideTheFont() {
    // A settings file with only a Font section. The test checks that this section survives byte
    // for byte and that Recent is appended after it.
    WriteBytes(f->SettingsPath(), "[Font]\r\nName=Courier New\r\n");
    WriteFiles(*f, {"a.txt", "b&c.txt"});
    TFrameForm* frame = f->StartFrame();
    frame->OpenDocument(f->Path("a.txt"));
    frame->OpenDocument(f->Path("b&c.txt"));
    f->StopFrame();
    const std::string settings = WithoutLayout(ReadBytes(f->SettingsPath()));
    // File1 is the newest entry. The ampersand in "b&c.txt" is stored as is.
    QCOMPARE(QString::fromStdString(settings),
             "[Font]\r\nName=Courier New\r\n[Recent]\r\nFile1=" + f->Path("b&c.txt") +
                 "\r\nFile2=" + f->Path("a.txt") + "\r\n");

    frame = f->StartFrame();
    QCOMPARE(frame->Recent.Paths(), (QStringList{f->Path("b&c.txt"), f->Path("a.txt")}));
    QCOMPARE(ReopenEntries(frame->File1, frame->Reopen1),
             (QStringList{"&1 " + f->Path("b&&c.txt"), "&2 " + f->Path("a.txt")}));
    // Triggers the second entry, a.txt. Opening it makes a.txt the newest entry again.
    frame->Reopen1->actions().value(1)->trigger();
    QCOMPARE(Titles(frame->DocumentWindows()), QStringList{"a.txt"});
    QCOMPARE(frame->Recent.Paths().value(0), f->Path("a.txt"));
    f->StopFrame();
    // Only the prefix is checked, since the Recent order has changed after the reopen.
    QVERIFY(ReadBytes(f->SettingsPath()).starts_with("[Font]\r\nName=Courier New\r\n[Recent]\r\n"));
    QVERIFY(f->Errors().isEmpty());
  }

  void nothingToReopenAddsNoSectionAndDisablesTheMenu() {
    TFrameForm* frame = f->StartFrame();
    QVERIFY(ReopenEntries(frame->File1, frame->Reopen1).isEmpty());
    QVERIFY(!frame->Reopen1->menuAction()->isEnabled());
    f->StopFrame();
    // With nothing to reopen, the file gets only the default Font section and no empty Recent
    // section.
    QCOMPARE(WithoutLayout(ReadBytes(f->SettingsPath())), std::string("[Font]\r\nName=Arial\r\n"));
  }

  // From a document window's File menu, which stands in the frame's place; a file gone
  // since leaves the list with an error and opens no window.
  void documentWindowsReopenAndVanishedFilesLeave() {
    WriteFiles(*f, {"gone.txt", "kept.txt"});
    TFrameForm* frame = f->StartFrame();
    frame->OpenDocument(f->Path("kept.txt"));
    frame->OpenDocument(f->Path("gone.txt"));
    TEditForm* w = frame->DocumentWindows().value(0);
    // While a document window is present, its File menu takes the first place in the frame's menu
    // bar.
    QCOMPARE(frame->menuBar()->actions().value(0), w->File1->menuAction());
    // The file is removed after it entered the list. Showing the menu does not drop it: both
    // entries remain and the submenu stays enabled.
    QVERIFY(QFile::remove(f->Path("gone.txt")));
    QCOMPARE(ReopenEntries(w->File1, w->Reopen1).size(), 2);
    QVERIFY(w->Reopen1->menuAction()->isEnabled());
    // Entry 0 is gone.txt, since it was opened last.
    w->Reopen1->actions().value(0)->trigger();
    ProcessDeletions();
    QCOMPARE(f->Errors(), QStringList{"Cannot open file " + f->Path("gone.txt") + "."});
    QCOMPARE(frame->ClientArea->subWindowList().size(), 2);
    // The failed reopen removes the vanished file from the list, and no window is added.
    QCOMPARE(frame->Recent.Paths(), QStringList{f->Path("kept.txt")});
    QCOMPARE(ReopenEntries(w->File1, w->Reopen1), QStringList{"&1 " + f->Path("kept.txt")});
    // kept.txt is open already: its window comes to the front, no second one.
    w->Reopen1->actions().value(0)->trigger();
    QCOMPARE(frame->ClientArea->subWindowList().size(), 2);
    QCOMPARE(frame->ClientArea->activeSubWindow()->windowTitle(), QStringLiteral("kept.txt"));
  }
};

class FileDropTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

 private slots:
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  void dropsCarryLocalFilesOnly() {
    QMimeData text;
    text.setText(QStringLiteral("/etc/passwd"));
    // Plain text that looks like a path is not a file drop; only URLs count.
    QVERIFY(shell::DroppedFiles(text).isEmpty());
    std::unique_ptr<QMimeData> files(FileList({"/a b/c.txt", "https://example.org/x", "/d.txt"}));
    // The remote URL is dropped, and the local files keep their order.
    QCOMPARE(shell::DroppedFiles(*files), (QStringList{"/a b/c.txt", "/d.txt"}));
  }

  // On the empty client area and on an editor alike: every file opens, in order, and the
  // editor's text stays as it was.
  void droppedFilesOpen_data() {
    QTest::addColumn<bool>("onEditor");
    QTest::newRow("client area") << false;
    QTest::newRow("editor") << true;
  }
  void droppedFilesOpen() {
    QFETCH(bool, onEditor);
    WriteFiles(*f, {"one.txt", "two.txt"});
    TFrameForm* frame = f->StartFrame();
    QWidget* target = frame->ClientArea->viewport();
    TEditForm* first = nullptr;
    if (onEditor) {
      // A window holding unsaved text "mine". Its editor's viewport becomes the drop target, so
      // the test can check the drop did not insert anything into it.
      first = NewChangedWindow(frame, QStringLiteral("mine"));
      target = first->Editor->viewport();
    }
    std::unique_ptr<QMimeData> data(
        FileList({f->Path("one.txt"), f->Path("missing.txt"), f->Path("two.txt")}));
    // The missing file in the middle gives one error and does not stop the files after it from
    // opening.
    QVERIFY(Drop(target, data.get()));
    ProcessDeletions();
    QStringList titles = Titles(InCreationOrder(frame));
    // In the editor row, the untitled window was created before the dropped files, so it is
    // removed before comparing.
    if (onEditor) QVERIFY(titles.takeFirst().startsWith(QStringLiteral("Untitled")));
    QCOMPARE(titles, (QStringList{"one.txt", "two.txt"}));
    QCOMPARE(f->Errors(), QStringList{"Cannot open file " + f->Path("missing.txt") + "."});
    if (first) QCOMPARE(Text(*first), QStringLiteral("mine"));
  }

  // A text drop on an editor stays an ordinary text insertion: the editor gets the text and no
  // window or error appears.
  void droppedTextStaysTheEditors() {
    TFrameForm* frame = f->StartFrame();
    TEditForm* w = NewChangedWindow(frame, QString());
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    QVERIFY(Drop(w->Editor->viewport(), &data));
    QCOMPARE(Text(*w), QStringLiteral("dropped"));
    QCOMPARE(frame->ClientArea->subWindowList().size(), 1);
    QVERIFY(f->Errors().isEmpty());
  }
};

class UndoRedoTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  // Starts the frame, adds one new document, and gives its editor focus in an active window, so
  // key presses reach it.
  TEditForm* Window() {
    f->StartFrame()->New1Click(nullptr);
    TEditForm* w = f->frame->DocumentWindows().value(0);
    Activate(f->frame);
    w->Editor->setFocus();
    return w;
  }

 private slots:
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  void enabledFromTheEditorsUndoState() {
    TEditForm* w = Window();
    // Each action is set to the opposite of the true state before aboutToShow is emitted. The
    // returned values are therefore correct only if the Edit menu's handler recomputes them.
    auto states = [&] {
      // The states left behind are the wrong ones, so only the enabling can set them.
      const bool undo = w->Doc().Text()->isUndoAvailable();
      const bool redo = w->Doc().Text()->isRedoAvailable();
      w->Undo1->setEnabled(!undo);
      w->Redo1->setEnabled(!redo);
      emit w->Edit1->aboutToShow();
      return QList<bool>{w->Undo1->isEnabled(), w->Redo1->isEnabled()};
    };
    QCOMPARE(states(), (QList<bool>{false, false}));
    // Two typed characters form one undo step: a single Undo clears both.
    QTest::keyClicks(w->Editor, QStringLiteral("ab"));
    QCOMPARE(states(), (QList<bool>{true, false}));
    w->Undo1->trigger();
    QCOMPARE(Text(*w), QString());
    QCOMPARE(states(), (QList<bool>{false, true}));
    w->Redo1->trigger();
    QCOMPARE(Text(*w), QStringLiteral("ab"));
    QCOMPARE(states(), (QList<bool>{true, false}));
  }

  // The keys go through the menu: its enabling runs first, so a stale disabled item still
  // takes its key, and the editor does not act on the key a second time.
  void keysRunTheMenuItems_data() {
    QTest::addColumn<int>("redoKey");
    QTest::addColumn<int>("redoModifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
  }
  void keysRunTheMenuItems() {
    QFETCH(int, redoKey);
    QFETCH(int, redoModifiers);
    TEditForm* w = Window();
    QTest::keyClicks(w->Editor, QStringLiteral("one"));
    QTest::keyClick(w->Editor, Qt::Key_Return);
    QTest::keyClicks(w->Editor, QStringLiteral("two"));
    const QString typed = Text(*w);
    // Counts emissions of the Undo action, to show that Ctrl+Z ran it exactly once and that the
    // editor did not act on the key itself.
    int undoRuns = 0;
    connect(w->Undo1, &QAction::triggered, [&] { ++undoRuns; });
    // Leaves Redo disabled and stale. The redo key must still work after the undo, because the
    // menu's enabling runs before the key is handled.
    emit w->Edit1->aboutToShow();
    QVERIFY(!w->Redo1->isEnabled());
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undoRuns, 1);
    const QString once = Text(*w);
    // Only checks that the undo changed something; how much one step removes is not pinned down.
    QVERIFY(once != typed);
    PressKey(Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(Text(*w), typed);
    // Nothing left to redo: the key does nothing.
    PressKey(Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(Text(*w), typed);
    QVERIFY(!w->Redo1->isEnabled());
  }

  // Typing, Sort, typing: every undo gives back the exact bytes of the step before, and
  // redo the ones after, whatever the file held (CR, LF, NUL, Windows-1252 bytes).
  void sortIsOneExactUndoStepAmongTyping() {
    TEditForm* w = Window();
    // Mixes CRLF, bare CR, bare LF, an embedded NUL and high bytes.
    static constexpr char kFile[] = "pear\r\nApple\rfig\x00s\n\xe9t\xe9\r\n\r\nbanana";
    // Taking sizeof minus the terminator keeps the embedded NUL, which a plain char-pointer
    // construction would cut off.
    const std::string original(kFile, sizeof kFile - 1);
    WriteBytes(f->Path("fruit.txt"), original);
    w->OpenFile(f->Path("fruit.txt"));
    // The reference is the document's bytes after loading, not the file's, so the checks do not
    // depend on how loading maps the bytes.
    const std::string loaded = w->Doc().Bytes();
    QTextCursor end = Caret(*w);
    end.movePosition(QTextCursor::End);
    SetCaret(*w, end);
    QTest::keyClicks(w->Editor, QStringLiteral("X"));
    const std::string typed = w->Doc().Bytes();
    w->Sortselection1->trigger();
    QVERIFY(w->Doc().Modified());
    const std::string sorted = w->Doc().Bytes();
    QVERIFY(sorted != typed);
    QTest::keyClicks(w->Editor, QStringLiteral("Y"));
    const std::string after = w->Doc().Bytes();

    // The undo loop expects states 2, 1 and 0 in turn, ending unmodified at the loaded bytes. The
    // redo loop then walks states 1 to 3.
    const std::vector<std::string> states{loaded, typed, sorted, after};
    for (int i = 3; i > 0; --i) {
      w->Undo1->trigger();
      QCOMPARE(w->Doc().Bytes(), states[i - 1]);
    }
    QVERIFY(!w->Doc().Modified());
    for (int i = 1; i < 4; ++i) {
      w->Redo1->trigger();
      QCOMPARE(w->Doc().Bytes(), states[i]);
    }
    QVERIFY(w->Doc().Modified());
    // Undone again and typed over: the sort's redo is gone, the text before it stays.
    w->Undo1->trigger();
    w->Undo1->trigger();
    QTest::keyClicks(w->Editor, QStringLiteral("Z"));
    QVERIFY(!w->Doc().Text()->isRedoAvailable());
    // The first undo removes Z and returns to "typed"; the second reaches the loaded bytes.
    w->Undo1->trigger();
    QCOMPARE(w->Doc().Bytes(), typed);
    w->Undo1->trigger();
    QCOMPARE(w->Doc().Bytes(), loaded);
    QVERIFY(f->Errors().isEmpty());
  }
};

class WindowCyclingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

 private slots:
  void init() { f = std::make_unique<ShellFixture>(); }
  void cleanup() { f.reset(); }

  void ctrlTabStepsThroughTheWindows() {
    TFrameForm* frame = f->StartFrame();
    // Three untitled windows. The last one created is active, index 2.
    for (int i = 0; i < 3; ++i) frame->New1Click(nullptr);
    Activate(frame);
    const QList<TEditForm*> windows = InCreationOrder(frame);
    QCOMPARE(frame->ClientArea->activeSubWindow(), windows[2]);
    auto active = [&] {
      return windows.indexOf(qobject_cast<TEditForm*>(frame->ClientArea->activeSubWindow()));
    };
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int active;
    } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 0},
                 {Qt::Key_Tab, Qt::ControlModifier, 1},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
                 {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 1}};
    for (const auto& step : steps) {
      // Each key starts from the active window's editor, where an unhandled Tab would insert a tab
      // character.
      windows[active()]->Editor->setFocus();
      PressKey(step.key, step.modifiers);
      QCOMPARE(active(), step.active);
    }
    // Every text is still empty, so none of the Tab keys reached an editor as typing.
    for (TEditForm* w : windows) QCOMPARE(Text(*w), QString());
    QVERIFY(f->Errors().isEmpty());
  }
};

int main(int argc, char** argv) {
  // The QApplication must exist before any suite builds widgets.
  QApplication app(argc, argv);
  CommandLineTest commandLine;
  OpenFilesTest openFiles;
  AlreadyOpenTest alreadyOpen;
  ReopenTest reopen;
  FileDropTest drop;
  UndoRedoTest undoRedo;
  WindowCyclingTest cycling;
  return RunSuites(argc, argv, {&commandLine, &openFiles, &alreadyOpen, &reopen, &drop, &undoRedo, &cycling});
}

#include "editor_habits_tests.moc"
