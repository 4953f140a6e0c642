// The enumeration commands of the document window: the selection value in the caption,
// the Rules command and the rules check, Calculate and Search for numeric.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <random>

#include "window/ReportCommands.h"
#include "ShellFixture.h"
#include "SuiteMain.h"
#include "document/DocumentValues.h"
#include "values/RulesCheck.h"
#include "values/SelectionValue.h"
#include "document/TextMeasures.h"
#include "other_user.h"
#include "platform/DocumentCodec.h"
#include "tally/error.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "tally/version.h"
#include "engine_testing.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;

namespace {

QByteArray Raw(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

std::string CrLf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The first occurrence of text in the window's document.
void SelectText(TEditForm* w, const QString& text) {
  const int at = static_cast<int>(Text(*w).indexOf(text));
  QVERIFY2(at >= 0, qPrintable(text));
  Select(*w, at, at + static_cast<int>(text.size()));
}

QStringList Messages(const ShellFixture& f) {
  QStringList texts;
  for (const auto& q : f.dialogs.AskedOf(ScriptedDialogs::Kind::Message)) texts << q.text;
  return texts;
}

const QString kMissing = QString::fromLatin1(kRulesMissingMessage);

// A frame window with the default rules, and ways to open and find document windows.
class EnumerationFixture : public ShellFixture {
 public:
  EnumerationFixture() { StartFrame(); }


  int WindowCount() const { return static_cast<int>(frame->DocumentWindows().size()); }
  std::string Results() const { return ReadBytes(Path("results.txt")); }
};

// The cat document of the worked examples.
const std::string kCatDocument = "the cat\r\nsat on a mat";

}  // namespace

class SelectionValueTest : public QObject {
  Q_OBJECT

  std::unique_ptr<EnumerationFixture> f;

 private slots:
  void init() { f = std::make_unique<EnumerationFixture>(); }
  void cleanup() { f.reset(); }

  void captionShowsTheSelectionsValue_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("value");
    QTest::newRow("word") << "cat" << 24;
    QTest::newRow("upper case") << "CAT" << 24;
    QTest::newRow("space matches nothing") << "the cat" << 57;
    QTest::newRow("across a line break") << "cat\nsat" << 64;
    QTest::newRow("digits and punctuation") << "R2-D2!" << 22;
  }
  void captionShowsTheSelectionsValue() {
    QFETCH(QString, selected);
    QFETCH(int, value);
    TEditForm* w = f->Open("cat.txt", "the cat\r\nsat on a mat CAT R2-D2!");
    SelectText(w, selected);
    QCOMPARE(w->windowTitle(), QStringLiteral("cat.txt [Selected text: %1]").arg(value));
    // Backwards gives the same.
    const QTextCursor c = Caret(*w);
    Select(*w, c.selectionEnd(), c.selectionStart());
    QCOMPARE(w->windowTitle(), QStringLiteral("cat.txt [Selected text: %1]").arg(value));
  }

  // Many stale lines are encoded in one pass into a buffer that keeps its room between
  // calls: the bytes of each line, and only they, must be valued, whatever was encoded
  // there before.
  void manyStaleLinesValuedAsTheirBytes_data() {
    QTest::addColumn<std::string>("bytes");
    auto lines = [](int count, auto&& line) {
      std::string out;
      for (int i = 0; i < count; ++i) out += line(i) + "\r\n";
      return out + "the end";
    };
    const std::string words[] = {"the cat", "sat", "on a mat \xC3\xA9\xE2\x82\xAC", "",
                                 "R2-D2! \xF0\x9F\x98\x80 eat"};
    QTest::newRow("short lines")
        << lines(30000, [&](int i) { return words[i % 5] + " " + std::to_string(i); });
    QTest::newRow("long lines among short ones") << lines(4000, [&](int i) {
      return i % 1000 == 7 ? std::string(70000, 'm') + " cat" : words[i % 5];
    });
    QTest::newRow("empty lines") << lines(5000, [](int) { return std::string(); });
  }
  void manyStaleLinesValuedAsTheirBytes() {
    QFETCH(std::string, bytes);
    TEditForm* w = f->Open("long.txt", bytes);
    const int length = w->Doc().Text()->characterCount() - 1;
    const std::string rules = ReadBytes(f->Path("rules.txt"));
    const RuleTable table = BuildRuleTable(rules);
    // The last selection comes after other rules bytes (the same values) made every line
    // stale again: it is valued where the whole text's bytes were before.
    for (const auto& [anchor, position] : {std::pair{0, length}, std::pair{3, length - 2},
                                           std::pair{length - 1, 1}, std::pair{5, length * 2 / 3}}) {
      if (anchor == 5) WriteBytes(f->Path("rules.txt"), rules + "\r\n");
      Select(*w, anchor, position);
      const std::string selected = SelectedBytes(*w);
      QCOMPARE(w->windowTitle(),
               QStringLiteral("long.txt [Selected text: %1]").arg(TextValue(selected, table)));
      const QTextCursor c = Caret(*w);
      QCOMPARE(w->Doc().Values().RangeWords(c.selectionStart(), c.selectionEnd()),
               shell::CountWords(c.selectedText()));
    }
  }

  void caretAloneAndWindowsWithoutFile() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 0]"));
    SelectText(w, QStringLiteral("cat"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 24]"));
    QVERIFY(f->dialogs.Asked().empty());
  }

  // No key holds a line break, so lines are valued apart even with word wrap on; the
  // bytes of the window's encoding are what the rules see.
  void encodingsNulsAndWrapping_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("value");
    QTest::newRow("UTF-8 letter as its two bytes")
        << QByteArray("z\xc3\xa9ta\n\nb") << QByteArray("\xc3\xa9=100\na=1\nb=2\nz=26\n") << 0
        << 7 << 129;
    QTest::newRow("Windows-1252 byte")
        << QByteArray("z\xe9ta\r\rb") << QByteArray("\xe9=100\na=1\nb=2\nz=26\nt=0\n") << 1
        << 7 << 103;
    QTest::newRow("UTF-8 key does not match the Windows-1252 byte")
        << QByteArray("\xe9") << QByteArray("\xc3\xa9=100\n") << 0 << 1 << 0;
    QTest::newRow("NUL matches nothing") << QByteArray("a\0a\nb", 5) << QByteArray("a=1\nb=2\n")
                                         << 0 << 5 << 4;
    QTest::newRow("key with a space stays within a line")
        << QByteArray("a\na b") << QByteArray("a b=50\na=1\nb=2\n") << 0 << 5 << 51;
  }
  void encodingsNulsAndWrapping() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, rules);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, value);
    WriteBytes(f->Path("rules.txt"), rules.toStdString());
    TEditForm* w = f->Open("doc.txt", file.toStdString());
    for (bool wrap : {false, true}) {
      if (wrap) w->Wordwrap1->trigger();
      Select(*w, from, from);
      Select(*w, from, to);
      QCOMPARE(w->windowTitle(), QStringLiteral("doc.txt [Selected text: %1]").arg(value));
      Select(*w, to, from);
      QCOMPARE(w->windowTitle(), QStringLiteral("doc.txt [Selected text: %1]").arg(value));
    }
  }

  // One selection made in one step runs the handler once, though Qt reports a moved
  // caret and a changed selection apart. A missing rules file shows it: one message each.
  void handlerRunsOncePerNewSelection() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat sat"));
    QFile::remove(f->Path("rules.txt"));
    Select(*w, 0, 7);
    QCOMPARE(Messages(*f), QStringList{kMissing});
    // The same selection again is no change.
    Select(*w, 0, 7);
    QCOMPARE(Messages(*f).size(), 1);
  }

  void rulesSavedBetweenTwoChangesCountAtTheSecond() {
    TEditForm* w = f->NewWith(QStringLiteral("the\ncat\nc"));
    SelectText(w, QStringLiteral("cat"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 24]"));
    WriteBytes(f->Path("rules.txt"), "c=100\r\n");
    w->Selectall1Click(nullptr);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 200]"));
    // A file of the same length: the cached line values must not outlive the old rules.
    WriteBytes(f->Path("rules.txt"), "c=200\r\n");
    Select(*w, 9, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 400]"));
  }

  // A word rule in "rules.txt" shapes each word of the selection, in the lines valued
  // before the rule came too.
  void aWordRuleShapesEveryWordOfTheSelection() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat\nsat"));
    w->Selectall1Click(nullptr);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 97]"));
    WriteBytes(f->Path("rules.txt"), std::string(DefaultRulesText()) + "#!word-rule kolel\r\n");
    Select(*w, 11, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 100]"));  // 34 + 25 + 41
    Select(*w, 1, 5);  // "he c": two words cut short
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 18]"));
  }

  void deletedRulesAreMetByTheNextChangeInAnyWindow() {
    TEditForm* first = f->NewWith(QStringLiteral("the cat"));
    TEditForm* second = f->NewWith(QStringLiteral("a dog"));
    const QString caption = second->windowTitle();
    QFile::remove(f->Path("rules.txt"));
    SelectText(second, QStringLiteral("dog"));
    QCOMPARE(Messages(*f), QStringList{kMissing});
    QCOMPARE(second->windowTitle(), caption);
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string(DefaultRulesText()));
    TEditForm* rules = f->Newest();
    QCOMPARE(rules->FileName(), QStringLiteral("rules.txt"));
    QVERIFY(second->Owned().Windows().contains(rules));
    QVERIFY(first->Owned().Windows().isEmpty());
    // The next change finds the file.
    SelectText(second, QStringLiteral("a"));
    QCOMPARE(second->windowTitle(), QStringLiteral("Untitled [Selected text: 1]"));
    QCOMPARE(Messages(*f).size(), 1);
  }

  // Keystrokes move the caret without a selection, so several edits of one line can come
  // between two readings of the line values; the caption must count each line once.
  void lineValuesFollowEditsBetweenReadings_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("steps");  // "type AT TEXT" or "select FROM TO VALUE"
    QTest::newRow("keystrokes in one line, then in another")
        << QStringLiteral("a\nb\nc\nd\ne")
        << QStringList{"select 0 9 15", "type 3 bbb", "select 0 12 21", "type 10 b",
                       "select 3 13 20"};
    QTest::newRow("a line broken and joined again")
        << QStringLiteral("ab\ncd")
        << QStringList{"select 0 5 10", "type 1 \n", "select 0 6 10", "type 2 x", "select 0 7 34"};
  }
  void lineValuesFollowEditsBetweenReadings() {
    QFETCH(QString, document);
    QFETCH(QStringList, steps);
    TEditForm* w = f->Open("doc.txt", document.toStdString());
    for (const QString& step : steps) {
      const QStringList part = step.split(QLatin1Char(' '));
      if (part[0] == QLatin1String("type")) {
        Select(*w, part[1].toInt(), part[1].toInt());
        const QString typed = QString(part[2]).replace(QLatin1String("\\n"), QLatin1String("\n"));
        for (QChar c : typed) {
          if (c == QLatin1Char('\n'))
            QTest::keyClick(w->Editor, Qt::Key_Return);
          else
            QTest::keyClick(w->Editor, c.toLatin1());
        }
      } else {
        Select(*w, part[1].toInt(), part[2].toInt());
        QCOMPARE(w->windowTitle(), QStringLiteral("doc.txt [Selected text: %1]").arg(part[3]));
      }
    }
  }

  // Missing rules that cannot be made, or rules that cannot be read, are told at the
  // first caret move and then passed over while the same failure holds in the same
  // folder; the commands still tell it every time.
  void rulesFailuresAreToldOncePerFolder_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("told");  // messages then errors, at the first move
    const QString cannotCreate = QStringLiteral("Cannot create file rules.txt.");
    QTest::newRow("read-only folder") << "read-only folder" << QStringList{kMissing, cannotCreate};
    QTest::newRow("folder deleted") << "folder deleted" << QStringList{kMissing, cannotCreate};
    // Something that stands there is no missing file, only one that cannot be opened.
    const QStringList cannotOpen = {QStringLiteral("Cannot open file rules.txt.")};
    QTest::newRow("rules.txt a folder") << "rules folder" << cannotOpen;
    QTest::newRow("rules.txt a FIFO") << "rules FIFO" << cannotOpen;
    QTest::newRow("rules.txt unreadable")
        << "rules unreadable" << QStringList{QStringLiteral("Cannot open file rules.txt.")};
  }
  void rulesFailuresAreToldOncePerFolder() {
    QFETCH(QString, situation);
    QFETCH(QStringList, told);
    const QString sub = f->Path(QStringLiteral("sub"));
    QVERIFY(QDir().mkdir(sub));
    TEditForm* w = f->NewWith(QStringLiteral("the cat sat on a mat"));
    QVERIFY(QDir::setCurrent(sub));
    auto toldSoFar = [&] { return Messages(*f) + f->Errors(); };
    if (situation == "read-only folder")
      QVERIFY(QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner));
    if (situation == "folder deleted") QVERIFY(QDir(sub).removeRecursively());
    if (situation == "rules folder") QVERIFY(QDir(sub).mkdir(QStringLiteral("rules.txt")));
    if (situation == "rules FIFO") QCOMPARE(::mkfifo("rules.txt", 0644), 0);
    // A file of the running user that no regular read can take: only a link of another
    // user's makes one for root too.
    testing::OtherUser other;
    if (situation == "rules unreadable") {
      WriteBytes(f->Path(QStringLiteral("elsewhere.txt")), "c=100\r\n");
      QVERIFY(QFile::link(f->Path(QStringLiteral("elsewhere.txt")), QStringLiteral("rules.txt")));
      QVERIFY(other.Give("rules.txt"));
    }
    ::alarm(30);  // a caret move that waits fails the test instead of hanging it
    for (int move = 0; move < 40; ++move) Select(*w, move % 7, move % 7 + 1 + move % 3);
    QCOMPARE(toldSoFar(), told);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: ?]"));
    // The commands tell it every time.
    w->Calculate1->trigger();
    QCOMPARE(toldSoFar().size(), 2 * told.size());
    for (int move = 0; move < 10; ++move) Select(*w, 0, move + 1);
    QCOMPARE(toldSoFar().size(), 2 * told.size());
    ::alarm(0);
    // Another folder is another situation.
    QVERIFY(QDir::setCurrent(f->dir.path()));
    QFile::remove(f->Path(QStringLiteral("rules.txt")));
    QVERIFY(QFile::setPermissions(f->dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    Select(*w, 0, 3);
    QCOMPARE(toldSoFar().size(), 2 * told.size() + 2);
    // Once rules can be made, the caret move makes them as ever.
    QVERIFY(QFile::setPermissions(f->dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    Select(*w, 0, 7);
    QCOMPARE(Messages(*f).last(), kMissing);
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string(DefaultRulesText()));
    QCOMPARE(f->Newest()->FileName(), QStringLiteral("rules.txt"));
    Select(*w, 4, 7);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 24]"));
  }

  void aFailingValueLeavesTheCaption() {
    TEditForm* w = f->NewWith(QStringLiteral("b\nb a\nb"));
    WriteBytes(f->Path("rules.txt"), "a=$80000000\nb=2\n");
    SelectText(w, QStringLiteral("b"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 2]"));
    Select(*w, 0, 7);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 2]"));
    QCOMPARE(f->Errors(), QStringList{"'-2147483648' is not a valid integer value."});
    // A line that failed holds no value: it fails again from the cache's side.
    Select(*w, 0, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 0]"));
    Select(*w, 7, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 0]"));
    QCOMPARE(f->Errors().size(), 2);
  }
};

class RulesCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<EnumerationFixture> f;

 private slots:
  void init() { f = std::make_unique<EnumerationFixture>(); }
  void cleanup() { f.reset(); }

  void rulesOpensTheFileInANewWindowEveryTime() {
    WriteBytes(f->Path("rules.txt"), "th=100\r\n");
    TEditForm* w = f->NewWith(QString());
    w->Rules1->trigger();
    TEditForm* rules = f->Newest();
    QVERIFY(rules != w);
    QCOMPARE(rules->FileName(), QStringLiteral("rules.txt"));
    QVERIFY(rules->windowTitle().startsWith(QStringLiteral("rules.txt")));
    QCOMPARE(Text(*rules), QStringLiteral("th=100\n"));
    QVERIFY(w->Owned().Windows().contains(rules));
    w->Rules1->trigger();
    QCOMPARE(w->Owned().Windows().size(), 2);
    QVERIFY(f->dialogs.Asked().empty());
  }

  void missingRulesAreWrittenAndShown() {
    TEditForm* w = f->NewWith(QString());
    QFile::remove(f->Path("rules.txt"));
    w->Rules1->trigger();
    QCOMPARE(Messages(*f), QStringList{kMissing});
    QCOMPARE(f->dialogs.Asked()[0].caption, QStringLiteral("Tallymaker 1.0"));
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string(DefaultRulesText()));
    QCOMPARE(w->Owned().Windows().size(), 1);
    QCOMPARE(f->Newest()->FileName(), QStringLiteral("rules.txt"));
    QCOMPARE(f->Newest()->Doc().Text()->blockCount(), 27);
    QVERIFY(f->Errors().isEmpty());
  }

  // A folder named "rules.txt" is no missing file but one that cannot be opened.
  void aFolderNamedRulesTxtCannotBeOpened() {
    TEditForm* w = f->NewWith(QStringLiteral("cat"));
    QFile::remove(f->Path("rules.txt"));
    QVERIFY(QDir(f->dir.path()).mkdir(QStringLiteral("rules.txt")));
    const int windows = f->WindowCount();
    w->Rules1->trigger();
    QCOMPARE(Messages(*f), QStringList());
    QCOMPARE(f->Errors(), QStringList{"Cannot open file rules.txt."});
    QCOMPARE(f->WindowCount(), windows);
    // Every feature meets it again.
    f->dialogs.Reset();
    w->Calculate1->trigger();
    QCOMPARE(Messages(*f), QStringList());
    QCOMPARE(f->Errors(), QStringList{"Cannot open file rules.txt."});
    QCOMPARE(f->WindowCount(), windows);
    QVERIFY(!QFile::exists(f->Path("results.txt")));
  }

  void eachFeatureMeetsAMissingFile_data() {
    QTest::addColumn<QString>("feature");
    QTest::newRow("selection") << "selection";
    QTest::newRow("Calculate") << "Calculate";
    QTest::newRow("Search for numeric") << "Search";
  }
  void eachFeatureMeetsAMissingFile() {
    QFETCH(QString, feature);
    TEditForm* w = f->Open("cat.txt", kCatDocument);
    w->Wordwrap1->trigger();
    const QString caption = w->windowTitle();
    QFile::remove(f->Path("rules.txt"));
    if (feature == "selection") {
      SelectText(w, QStringLiteral("cat"));
    } else if (feature == "Calculate") {
      w->Calculate1->trigger();
    } else {
      f->dialogs.AnswerInput(QStringLiteral("64"));
      w->Searchforresult1->trigger();
    }
    QCOMPARE(Messages(*f), QStringList{kMissing});
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string(DefaultRulesText()));
    QCOMPARE(w->Owned().Windows().size(), 1);
    QCOMPARE(f->Newest()->FileName(), QStringLiteral("rules.txt"));
    // The feature ended: no report, no caption, word wrap untouched.
    QVERIFY(!QFile::exists(f->Path("results.txt")));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(w->Wordwrap1->isChecked());
    QCOMPARE(f->dialogs.Unused(), std::size_t{0});
    // The next run has its result.
    if (feature == "Calculate") {
      w->Calculate1->trigger();
      QCOMPARE(f->Results(), CrLf({"the[33] cat[24] [57]", "sat[40] on[29] a[1] mat[34] [104]",
                                   "Document Total: 161"}));
    }
  }

  void closingTheOwnerTakesTheRulesWindowAfterAskingAboutEdits() {
    TEditForm* w = f->NewWith(QString());
    w->Doc().Text()->setModified(false);
    w->Rules1->trigger();
    QPointer<TEditForm> rules = f->Newest();
    InsertText(*rules, QStringLiteral("x=1\n"));
    QVERIFY(rules->Doc().Modified());
    // The desktop program asks about the edited rules before they would be lost.
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    QVERIFY(w->close());
    ProcessDeletions();
    QVERIFY(!rules);
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string(DefaultRulesText()));
  }

  // The Rules window saves the file it was opened from, also after a file was chosen in
  // another folder (which makes that folder the current one); its name stays as shown.
  void theRulesWindowSavesWhereItWasOpened() {
    WriteBytes(f->Path("rules.txt"), "a=1\r\n");
    TEditForm* w = f->NewWith(QString());
    w->Rules1->trigger();
    TEditForm* rules = f->Newest();
    const QString other = f->Path("other");
    QVERIFY(QDir().mkdir(other));
    WriteBytes(other + "/rules.txt", "b=2\r\n");
    f->Open("other/doc.txt", "b");
    QCOMPARE(QFileInfo(QStringLiteral("rules.txt")).absoluteFilePath(), other + "/rules.txt");
    MoveCaret(*rules, QTextCursor::End);
    InsertText(*rules, QStringLiteral("c=3\n"));
    rules->Save1->trigger();
    QCOMPARE(f->Errors(), QStringList());
    QCOMPARE(ReadBytes(f->Path("rules.txt")), std::string("a=1\r\nc=3\r\n"));
    QCOMPARE(ReadBytes(other + "/rules.txt"), std::string("b=2\r\n"));
    QCOMPARE(rules->FileName(), QStringLiteral("rules.txt"));
    QCOMPARE(f->frame->RecentFileList().Paths().value(0), f->Path("rules.txt"));
  }

  // Another user swaps the planted "rules.txt" that the Rules window shows for a link to
  // the user's private file: the save refuses and changes nothing; with a regular file
  // there again, the save replaces it by a file of the user's own.
  void theRulesWindowNeverSavesThroughAnotherUsersLink() {
    const QString rulesPath = f->Path("rules.txt");
    const std::string path = rulesPath.toStdString();
    WriteBytes(rulesPath, "a=1\r\n");
    QCOMPARE(::chmod(path.c_str(), 0666), 0);
    testing::OtherUser other;
    QVERIFY(other.Give(path));
    TEditForm* w = f->NewWith(QStringLiteral("a"));
    w->Rules1->trigger();
    TEditForm* rules = f->Newest();
    QCOMPARE(rules->FileName(), QStringLiteral("rules.txt"));

    QTemporaryDir victim;
    const QString precious = victim.filePath(QStringLiteral("precious.txt"));
    WriteBytes(precious, "precious\n");
    const QString swap = f->Path(".swap");
    QVERIFY(QFile::link(precious, swap));
    QVERIFY(other.Give(swap.toStdString()));
    QCOMPARE(::rename(swap.toLocal8Bit().constData(), path.c_str()), 0);

    MoveCaret(*rules, QTextCursor::End);
    InsertText(*rules, QStringLiteral("x=1\n"));
    rules->Save1->trigger();
    // The typing's value could not be had through the link, and the save refused.
    QCOMPARE(f->Errors(), (QStringList{QStringLiteral("Cannot open file rules.txt."),
                                       QStringLiteral("Cannot create file rules.txt.")}));
    QCOMPARE(ReadBytes(precious), std::string("precious\n"));
    QVERIFY(QFileInfo(rulesPath).isSymLink());
    QVERIFY(rules->Doc().Modified());

    QVERIFY(QFile::remove(rulesPath));
    WriteBytes(rulesPath, "a=1\r\n");
    QCOMPARE(::chmod(path.c_str(), 0666), 0);
    QVERIFY(other.Give(path));
    const mode_t mask = ::umask(077);
    rules->Save1->trigger();
    ::umask(mask);
    QCOMPARE(f->Errors().size(), 2);
    QCOMPARE(ReadBytes(rulesPath), std::string("a=1\r\nx=1\r\n"));
    struct stat st;
    QCOMPARE(::lstat(path.c_str(), &st), 0);
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(st.st_mode & 07777, mode_t{0600});
    QCOMPARE(ReadBytes(precious), std::string("precious\n"));
  }

  void shortcutsRunTheCommands() {
    TEditForm* w = f->Open("cat.txt", kCatDocument);
    f->frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->frame));
    w->Editor->setFocus();
    QTest::keyClick(w->Editor, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f->Newest()->FileName(), QStringLiteral("rules.txt"));
    f->frame->ClientArea->setActiveSubWindow(w);
    w->Editor->setFocus();
    QTest::keyClick(w->Editor, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(w->Owned().Windows().size(), 2);
    QCOMPARE(f->Results(), CrLf({"the[33] cat[24] [57]", "sat[40] on[29] a[1] mat[34] [104]",
                                 "Document Total: 161"}));
    QCOMPARE(Text(*w), QStringLiteral("the cat\nsat on a mat"));
  }
};

class ReportCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<EnumerationFixture> f;

  // The result window's text is what "results.txt" holds, read back as a document.
  void CheckResultWindow(TEditForm* source, TEditForm* result) {
    QVERIFY(result != source);
    QVERIFY(source->Owned().Windows().contains(result));
    QCOMPARE(result->FileName(), QStringLiteral("Untitled"));
    QVERIFY(result->windowTitle().startsWith(QStringLiteral("Untitled")));
    QCOMPARE(Raw(result->Doc().Bytes()), Raw(f->Results()));
    QVERIFY(!result->Doc().Modified());
    QVERIFY(!result->HTMLoutput1->isChecked());
    QVERIFY(!result->Wordwrap1->isChecked());
    QVERIFY(!QApplication::overrideCursor());
    // A short report runs without showing its progress.
    QVERIFY(f->dialogs.AskedOf(ScriptedDialogs::Kind::Progress).empty());
  }

  // Runs the command (with the target 64 for Search), cancelling its progress dialog
  // after cancelAfter updates when given.
  void RunReport(TEditForm* w, const QString& command,
                 std::optional<std::size_t> cancelAfter = std::nullopt) {
    const bool search = command == QStringLiteral("Search");
    if (search) f->dialogs.AnswerInput(QStringLiteral("64"));
    if (cancelAfter) f->dialogs.AnswerProgress(*cancelAfter);
    (search ? w->Searchforresult1 : w->Calculate1)->trigger();
  }

  // Long enough for a report to pass the writer's buffer before it ends.
  static std::string LongDocument() {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "the cat sat on a mat " + std::to_string(i) + "\r\n";
    return text;
  }

 private slots:
  void init() {
    f = std::make_unique<EnumerationFixture>();
  }
  void cleanup() {
    f.reset();
  }

  void calculateWorkedExamples_data() {
    QTest::addColumn<bool>("html");
    QTest::addColumn<int>("columnStart");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("report");  // {path} stands for the window's full path
    QTest::newRow("plain") << false << 0 << QByteArray(kCatDocument.c_str())
                           << QStringList{"the[33] cat[24] [57]",
                                          "sat[40] on[29] a[1] mat[34] [104]",
                                          "Document Total: 161"};
    QTest::newRow("HTML")
        << true << 0 << QByteArray(kCatDocument.c_str())
        << QStringList{"<HTML><TITLE>{path} Generated Output</TITLE><BODY><H1>{path} Generated "
                       "Output</H1><P>",
                       "<P>", "the[33] cat[24] [57]", "</P>", "<P>",
                       "sat[40] on[29] a[1] mat[34] [104]", "</P>", "<P>",
                       "Document Total: 161",
                       "</P><HR><P>Generated by " TALLYMAKER_RELEASE_NAME "</P></BODY></HTML>"};
    QTest::newRow("Ignore Columns")
        << false << 5 << QByteArray("001 the cat\n002 sat on a mat\n")
        << QStringList{"001 the[33] cat[24] [57]", "002 sat[40] on[29] a[1] mat[34] [104]",
                       "Document Total: 161"};
    QTest::newRow("empty document") << false << 0 << QByteArray() << QStringList{"Document Total: 0"};
    QTest::newRow("empty line, short line, bare words")
        << false << 5 << QByteArray("12\r\n\r\n0001the 42 cat")
        << QStringList{"12[0]", "[0]", "0001the[33] 42 cat[24] [57]", "Document Total: 57"};
  }
  void calculateWorkedExamples() {
    QFETCH(bool, html);
    QFETCH(int, columnStart);
    QFETCH(QByteArray, document);
    QFETCH(QStringList, report);
    TEditForm* w = f->Open("cat.txt", document.toStdString());
    w->HTMLoutput1->setChecked(html);
    f->frame->ColumnStart = columnStart;
    w->Calculate1->trigger();
    std::string expected;
    for (const QString& line : report)
      expected += line.toStdString() + "\r\n";
    const std::string path = f->Path("cat.txt").toStdString();
    for (std::size_t at; (at = expected.find("{path}")) != std::string::npos;)
      expected.replace(at, 6, path);
    QCOMPARE(Raw(f->Results()), Raw(expected));
    CheckResultWindow(w, f->Newest());
    QCOMPARE(w->Owned().Windows().size(), 1);
    QVERIFY(f->Errors().isEmpty());
  }

  void searchWorkedExamples_data() {
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("plain") << false << "64" << QByteArray(kCatDocument.c_str())
                           << QByteArray("cat sat  = 64\r\non a mat  = 64\r\n");
    QTest::newRow("HTML, Untitled")
        << true << "64" << QByteArray()
        << QByteArray("<HTML><TITLE>Untitled Generated Output</TITLE><BODY><H1>Untitled Generated "
                      "Output</H1><P>\r\n<P>\r\n<P>cat sat  = 64</P>\r\n<P>on a mat  = 64</P>\r\n"
                      "<P><HR><P>Generated by " TALLYMAKER_RELEASE_NAME "</P></BODY></HTML>\r\n");
    QTest::newRow("hexadecimal input") << false << "$40" << QByteArray(kCatDocument.c_str())
                                       << QByteArray("cat sat  = 64\r\non a mat  = 64\r\n");
    QTest::newRow("not a number is 0") << false << "abc" << QByteArray("the 42 cat")
                                       << QByteArray("42  = 0\r\n");
    QTest::newRow("nothing found: empty file") << false << "4" << QByteArray("a b") << QByteArray();
    QTest::newRow("letter case") << false << "33" << QByteArray("The dog the")
                                 << QByteArray("The  = 33\r\n");
  }
  void searchWorkedExamples() {
    QFETCH(bool, html);
    QFETCH(QString, input);
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, report);
    TEditForm* w = document.isEmpty() ? f->NewWith(QStringLiteral("the cat\nsat on a mat"))
                                      : f->Open("doc.txt", document.toStdString());
    w->HTMLoutput1->setChecked(html);
    f->dialogs.AnswerInput(input);
    w->Searchforresult1->trigger();
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::Input);
    QCOMPARE(static_cast<int>(asked.size()), 1);
    QCOMPARE(asked[0].caption, QStringLiteral("Input Box"));
    QCOMPARE(asked[0].text, QStringLiteral("Prompt"));
    QCOMPARE(asked[0].value, QStringLiteral("93"));
    QCOMPARE(Raw(f->Results()), report);
    CheckResultWindow(w, f->Newest());
  }

  void cancelledSearchDoesNothingAtAll() {
    TEditForm* w = f->Open("cat.txt", kCatDocument);
    w->Wordwrap1->trigger();
    QFile::remove(f->Path("rules.txt"));
    const int windows = f->WindowCount();
    f->dialogs.Reset();
    f->dialogs.AnswerInput(std::nullopt);
    w->Searchforresult1->trigger();
    QCOMPARE(f->dialogs.Asked().size(), std::size_t{1});
    QVERIFY(!QFile::exists(f->Path("rules.txt")));
    QVERIFY(!QFile::exists(f->Path("results.txt")));
    QVERIFY(w->Wordwrap1->isChecked());
    QCOMPARE(f->WindowCount(), windows);
  }

  void wordWrapGoesOffAndStaysOff() {
    TEditForm* w = f->Open("cat.txt", "the cat sat on a mat " + std::string(300, 'x'));
    w->resize(200, 200);
    w->Wordwrap1->trigger();
    QVERIFY(w->Editor->WordWrap());
    w->Calculate1->trigger();
    QVERIFY(!w->Wordwrap1->isChecked());
    QVERIFY(!w->Editor->WordWrap());
    QCOMPARE(w->Editor->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(f->Results(), CrLf({"the[33] cat[24] sat[40] on[29] a[1] mat[34] " +
                                     std::string(300, 'x') + "[7200] [7361]",
                                 "Document Total: 7361"}));
  }

  void resultsThatCannotBeWrittenMakeNoWindow() {
    TEditForm* w = f->Open("cat.txt", kCatDocument);
    w->Wordwrap1->trigger();
    QVERIFY(QDir(f->dir.path()).mkdir(QStringLiteral("results.txt")));
    const int windows = f->WindowCount();
    w->Calculate1->trigger();
    f->dialogs.AnswerInput(QStringLiteral("64"));
    w->Searchforresult1->trigger();
    QCOMPARE(f->Errors(), QStringList({"Cannot create file results.txt.",
                                       "Cannot create file results.txt."}));
    QCOMPARE(f->WindowCount(), windows);
    QVERIFY(!w->Wordwrap1->isChecked());
    QVERIFY(!QApplication::overrideCursor());
  }

  // A report past the limit stays on disk unless the user wants it in a window; either
  // way what is shown is the bytes written.
  void largeReportsAreOpenedOnlyWhenWanted_data() {
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<qulonglong>("limit");
    QTest::addColumn<int>("answer");  // -1: no question
    QTest::addColumn<QString>("question");
    QTest::newRow("65 MB, No") << qulonglong(65) * 1024 * 1024
                               << qulonglong(shell::kLargeReportBytes) << int(ConfirmAnswer::No)
                               << "results.txt is 65 MB. Open it in a window?";
    QTest::newRow("past a small limit, Yes")
        << qulonglong(3 * 1024) << qulonglong(1024) << int(ConfirmAnswer::Yes)
        << "results.txt is 0 MB. Open it in a window?";
    QTest::newRow("past a small limit, Cancel")
        << qulonglong(3 * 1024) << qulonglong(1024) << int(ConfirmAnswer::Cancel)
        << "results.txt is 0 MB. Open it in a window?";
    QTest::newRow("at the limit") << qulonglong(1024) << qulonglong(1024) << -1 << QString();
  }
  void largeReportsAreOpenedOnlyWhenWanted() {
    QFETCH(qulonglong, bytes);
    QFETCH(qulonglong, limit);
    QFETCH(int, answer);
    QFETCH(QString, question);
    if (answer >= 0) f->dialogs.AnswerConfirm(static_cast<ConfirmAnswer>(answer));
    // Lines of 1024 bytes with their breaks, each telling its number.
    const auto make = [&](ReportSink& sink, ReportProgress&) {
      for (qulonglong line = 0; line < bytes / 1024; ++line) {
        std::string text = std::to_string(line);
        text.resize(1022, '.');
        sink.Add(text);
      }
    };
    const shell::ShownReport shown = shell::WriteReport(make, limit);
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::Confirm);
    QCOMPARE(asked.size(), std::size_t(answer >= 0 ? 1 : 0));
    if (answer >= 0) QCOMPARE(asked[0].text, question);
    QCOMPARE(QFileInfo(f->Path("results.txt")).size(), qint64(bytes));
    const bool opened = answer < 0 || answer == int(ConfirmAnswer::Yes);
    QCOMPARE(shown.has_value(), opened);
    if (shown) QCOMPARE(Raw(*shown), Raw(f->Results()));
    QCOMPARE(f->dialogs.Unused(), std::size_t{0});
  }

  void cancelLeavesResultsAndTheSourceAsTheyWere_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("oldResults");  // null: no "results.txt"
    QTest::addColumn<int>("cancelAfter");        // updates before the Cancel
    QTest::newRow("Calculate, at once") << "Calculate" << QByteArray("old report\r\n") << 0;
    QTest::newRow("Calculate, far on") << "Calculate" << QByteArray("old report\r\n") << 700;
    QTest::newRow("Calculate, no old file") << "Calculate" << QByteArray() << 700;
    QTest::newRow("Search, valuing") << "Search" << QByteArray("old report\r\n") << 300;
    QTest::newRow("Search, listing") << "Search" << QByteArray() << 1500;
  }
  void cancelLeavesResultsAndTheSourceAsTheyWere() {
    QFETCH(QString, command);
    QFETCH(QByteArray, oldResults);
    QFETCH(int, cancelAfter);
    TEditForm* w = f->Open("long.txt", LongDocument());
    if (!oldResults.isNull()) WriteBytes(f->Path("results.txt"), oldResults.toStdString());
    w->Wordwrap1->trigger();
    Select(*w, 30, 50);
    const QString caption = w->windowTitle();
    const QStringList files = QDir(f->dir.path()).entryList(QDir::Files);
    const int windows = f->WindowCount();

    platform::Application().ProgressDelay = std::chrono::milliseconds(0);
    RunReport(w, command, static_cast<std::size_t>(cancelAfter));

    QCOMPARE(f->dialogs.ProgressUpdates(), static_cast<std::size_t>(cancelAfter) + 1);
    QCOMPARE(f->dialogs.OpenProgressDialogs(), 0);
    const auto shown = f->dialogs.AskedOf(ScriptedDialogs::Kind::Progress);
    QCOMPARE(static_cast<int>(shown.size()), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Tallymaker 1.0"));
    QCOMPARE(shown[0].text, QStringLiteral("Writing results.txt..."));
    QCOMPARE(Raw(f->Results()), oldResults.isNull() ? QByteArray("<missing>") : oldResults);
    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files), files);
    QCOMPARE(f->WindowCount(), windows);
    QVERIFY(w->Owned().Windows().isEmpty());
    QVERIFY(f->Errors().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
    // The source as the command found it, but for the word wrap that reports switch off.
    QVERIFY(!w->Wordwrap1->isChecked());
    QCOMPARE(Raw(w->Doc().Bytes()), Raw(LongDocument()));
    QVERIFY(!w->Doc().Modified());
    QCOMPARE(Caret(*w).anchor(), 30);
    QCOMPARE(Caret(*w).position(), 50);
    QCOMPARE(w->windowTitle(), caption);
  }

  void aLongReportShowsItsProgressAndGoesOn() {
    for (const QString& command : {QStringLiteral("Calculate"), QStringLiteral("Search")}) {
      TEditForm* w = f->Open("long.txt", LongDocument());
      platform::Application().ProgressDelay = std::chrono::milliseconds(0);
      f->dialogs.Reset();
      RunReport(w, command);
      QCOMPARE(f->dialogs.AskedOf(ScriptedDialogs::Kind::Progress).size(), std::size_t{1});
      QVERIFY(f->dialogs.ProgressUpdates() > 1000);
      QCOMPARE(f->dialogs.OpenProgressDialogs(), 0);
      TEditForm* result = f->Newest();
      QVERIFY(w->Owned().Windows().contains(result));
      QCOMPARE(Raw(result->Doc().Bytes()), Raw(f->Results()));
      QVERIFY(f->Results().starts_with(command == QStringLiteral("Search")
                                           ? "cat sat  = 64\r\non a mat  = 64\r\n"
                                           : "the[33] cat[24] sat[40] on[29] a[1] mat[34] 0 [161]"));
      QVERIFY(f->Errors().isEmpty());
    }
  }

  void twoReportsInARowAndAReportOfAReport() {
    TEditForm* w = f->Open("cat.txt", kCatDocument);
    w->Calculate1->trigger();
    TEditForm* calculated = f->Newest();
    f->dialogs.AnswerInput(QStringLiteral("64"));
    w->Searchforresult1->trigger();
    TEditForm* searched = f->Newest();
    QCOMPARE(f->Results(), CrLf({"cat sat  = 64", "on a mat  = 64"}));
    QCOMPARE(w->Owned().Windows(), (QList<QWidget*>{calculated, searched}));
    QCOMPARE(Text(*calculated),
             QStringLiteral("the[33] cat[24] [57]\nsat[40] on[29] a[1] mat[34] [104]\n"
                            "Document Total: 161\n"));

    // A result window is a document window like any other; its reports name "Untitled".
    calculated->HTMLoutput1->setChecked(true);
    calculated->Calculate1->trigger();
    TEditForm* second = f->Newest();
    CheckResultWindow(calculated, second);
    QVERIFY(f->Results().starts_with(
        "<HTML><TITLE>Untitled Generated Output</TITLE><BODY><H1>Untitled Generated "
        "Output</H1><P>\r\n<P>\r\nthe[33][33] cat[24][24] [57] [57]\r\n</P>\r\n"));

    // Closing the source takes the whole chain; only the edited window is asked about.
    QPointer<TEditForm> c(calculated), s(searched), r(second);
    MoveCaret(*searched, QTextCursor::End);
    InsertText(*searched, QStringLiteral("edited"));
    f->dialogs.AnswerConfirm(ConfirmAnswer::No);
    QVERIFY(w->close());
    ProcessDeletions();
    QVERIFY(!c && !s && !r);
    const auto asked = f->dialogs.AskedOf(ScriptedDialogs::Kind::Confirm);
    QCOMPARE(static_cast<int>(asked.size()), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Save changes to Untitled?"));
  }
};

// The three fixed names in a folder that others share: what another user plants there
// under them changes nothing outside the folder and never makes the program wait; the
// user's own link keeps working.
class FixedNamesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<EnumerationFixture> f;
  QTemporaryDir victim_;  // outside the shared folder

 private slots:
  void init() { f = std::make_unique<EnumerationFixture>(); }
  void cleanup() { f.reset(); }

  // "results.txt" and "$_temp.html" hold a document's words: a private document's are
  // private there too, whatever the umask, and a replaced file of more open days is
  // narrowed; a new document, which has no file to follow, leaves the mode as it was.
  void copiesOfTheTextAreNoMoreOpenThanTheDocument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("documentMode");  // 0: a new document
    QTest::addColumn<int>("expected");
    for (const char* name : {"results.txt", "$_temp.html"}) {
      auto row = [&](const char* what, int documentMode, int expected) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, what)))
            << QString::fromLatin1(name) << documentMode << expected;
      };
      row("private document", 0600, 0600);
      row("group may read", 0640, 0640);
      row("everyone may read", 0644, 0644);
      row("new document", 0, 0666);
    }
  }
  void copiesOfTheTextAreNoMoreOpenThanTheDocument() {
    QFETCH(QString, name);
    QFETCH(int, documentMode);
    QFETCH(int, expected);
    WriteBytes(f->Path(name), "old, open to all");
    QCOMPARE(::chmod(f->Path(name).toLocal8Bit().constData(), 0666), 0);
    TEditForm* w = documentMode ? f->Open("private.txt", "the cat") : f->NewWith("the cat");
    if (documentMode)
      QCOMPARE(::chmod(f->Path("private.txt").toLocal8Bit().constData(), documentMode), 0);
    const mode_t mask = ::umask(022);
    if (name == QLatin1String("results.txt"))
      w->Calculate1->trigger();
    else
      w->Browserview1->trigger();
    ::umask(mask);
    QVERIFY(f->Errors().isEmpty());
    struct stat st;
    QCOMPARE(::stat(f->Path(name).toLocal8Bit().constData(), &st), 0);
    QCOMPARE(static_cast<int>(st.st_mode & 07777), expected);
  }

  void nothingPlantedRedirectsOrBlocks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QStringList>("told");  // messages then errors; empty: it worked
    for (const char* name : {"results.txt", "$_temp.html", "rules.txt"}) {
      const bool rules = QLatin1String(name) == QLatin1String("rules.txt");
      // Whatever stands under "rules.txt" is no missing file, only one not to be opened.
      const QStringList refused = {
          QString::fromLatin1(rules ? "Cannot open file %1." : "Cannot create file %1.").arg(name)};
      auto row = [&](const char* planted, const QStringList& told) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, planted)))
            << QString::fromLatin1(name) << QString::fromLatin1(planted) << told;
      };
      row("another user's link", refused);
      row("own link", {});
      row("another user's file", {});
      row("another user's dangling link", refused);
      row("another user's FIFO with a reader", refused);
      row("own FIFO without a reader", refused);
      row("folder", refused);
    }
  }
  void nothingPlantedRedirectsOrBlocks() {
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(QStringList, told);
    const QString target = victim_.filePath(QStringLiteral("file.txt"));
    const QString missing = victim_.filePath(QStringLiteral("new.txt"));
    // Rules for the own link's case, and a file of the victim's in the others.
    const std::string victimBytes = "c=100\r\n";
    WriteBytes(target, victimBytes);
    TEditForm* w = f->NewWith(QStringLiteral("the cat"));
    w->Doc().Text()->setModified(false);
    const int windows = f->WindowCount();
    f->dialogs.Reset();

    const std::string path = f->Path(name).toStdString();
    if (name == QLatin1String("rules.txt")) QFile::remove(f->Path(name));
    testing::OtherUser other;
    int reader = -1;
    if (planted.contains(QLatin1String("link")))
      QVERIFY(QFile::link(planted.contains(QLatin1String("dangling")) ? missing : target,
                          f->Path(name)));
    if (planted.contains(QLatin1String("FIFO"))) QCOMPARE(::mkfifo(path.c_str(), 0666), 0);
    if (planted.contains(QLatin1String("with a reader")))
      reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (planted == QLatin1String("folder")) QVERIFY(QDir().mkdir(f->Path(name)));
    if (planted.contains(QLatin1String("file"))) {
      WriteBytes(f->Path(name), victimBytes);
      QCOMPARE(::chmod(path.c_str(), 0666), 0);
    }
    if (planted.contains(QLatin1String("another user"))) QVERIFY(other.Give(path));

    ::alarm(30);  // waiting on a FIFO fails the test instead of hanging it
    const mode_t mask = ::umask(077);
    if (name == QLatin1String("results.txt")) {
      w->Calculate1->trigger();
    } else if (name == QLatin1String("$_temp.html")) {
      w->Browserview1->trigger();
    } else {
      SelectText(w, QStringLiteral("cat"));
    }
    ::umask(mask);
    ::alarm(0);
    QCOMPARE(Messages(*f) + f->Errors(), told);
    std::string leaked;
    if (reader >= 0) {
      char buffer[256];
      for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) leaked.append(buffer, n);
      ::close(reader);
    }
    QCOMPARE(leaked, std::string());
    QVERIFY(!QFileInfo::exists(missing));

    if (!told.isEmpty()) {
      // Nothing outside the folder changed, and nothing came of the command.
      QCOMPARE(ReadBytes(target), victimBytes);
      QCOMPARE(f->WindowCount(), windows);
      QVERIFY(f->launcher.Opened.isEmpty());
      if (name == QLatin1String("rules.txt"))
        QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: ?]"));
      return;
    }
    if (planted.contains(QLatin1String("file"))) {
      // Read as it stands, or replaced by a file of the user's own that only the user
      // may read: the user's data never becomes another's.
      struct stat st;
      QCOMPARE(::lstat(path.c_str(), &st), 0);
      if (name == QLatin1String("rules.txt")) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 100]"));
        return;
      }
      QCOMPARE(st.st_uid, ::geteuid());
      QCOMPARE(st.st_mode & 07777, mode_t{0600});
      QCOMPARE(ReadBytes(f->Path(name)), name == QLatin1String("results.txt")
                                             ? CrLf({"the[33] cat[24] [57]", "Document Total: 57"})
                                             : std::string("the cat"));
      return;
    }
    // The user's own link works as the file would: written through, or read.
    QVERIFY(QFileInfo(f->Path(name)).isSymLink());
    if (name == QLatin1String("results.txt")) {
      QCOMPARE(ReadBytes(target), CrLf({"the[33] cat[24] [57]", "Document Total: 57"}));
      QCOMPARE(Raw(f->Newest()->Doc().Bytes()), Raw(ReadBytes(target)));
    } else if (name == QLatin1String("$_temp.html")) {
      QCOMPARE(ReadBytes(target), std::string("the cat"));
      QCOMPARE(f->launcher.Opened, QStringList{QStringLiteral("$_temp.html")});
    } else {
      QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 100]"));
    }
  }
};

// The caption's value against valuing the selected bytes directly, over random documents,
// edits through the editor, selections and rules files.
class SelectionValueDifferentialTest : public QObject {
  Q_OBJECT

 private slots:
  void agreesWithDirectValuation_data() {
    QTest::addColumn<uint>("seed");
    for (uint seed : {1u, 2u, 3u, 4u}) QTest::newRow(qPrintable(QString::number(seed))) << seed;
  }
  void agreesWithDirectValuation();
};

// The document's lines kept as the engine's bytes beside the editor's text must be those
// bytes after any edit: typing, pasting, removing and replacing lines, undo and redo, Sort,
// another encoding, a file with CR LF breaks.
class TextMirrorDifferentialTest : public QObject {
  Q_OBJECT

 private slots:
  void followsEveryEdit_data() {
    QTest::addColumn<uint>("seed");
    for (uint seed : {1u, 2u, 3u}) QTest::newRow(qPrintable(QString::number(seed))) << seed;
  }
  void followsEveryEdit();
};

namespace {

class RandomSession {
 public:
  RandomSession(EnumerationFixture& f, uint seed) : f_(f), random_(seed) {}

  std::size_t Pick(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }

  // Short lines from a small alphabet, so that rules match often and lines change often.
  QString RandomText(int maxChars, bool windows1252) {
    static const char16_t kUnicode[] = {u'a', u'b', u'c', u'A', u'B', u'e', u' ', u',',
                                        u'1', 0x00E9, 0x00C9, 0x0000, 0x20AC, 0x03A9, 0xD83D};
    const int n = static_cast<int>(Pick(static_cast<std::size_t>(maxChars) + 1));
    QString text;
    for (int i = 0; i < n; ++i) {
      if (Chance(12)) {
        text += Chance(30) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        continue;
      }
      const char16_t c = kUnicode[Pick(std::size(kUnicode))];
      if (c == 0xD83D) {
        text += QString::fromUtf16(u"\U0001F600");
      } else {
        text += QChar(c);
      }
    }
    return windows1252 ? platform::Representable(text, TextEncoding::Windows1252) : text;
  }

  std::string RandomRules() {
    static const std::vector<std::string> kKeys = {
        "a", "b", "c", "e", "A", "ab", "Ba", "abc", "\xc3\xa9", "\xe9", "\xc3", "\xe2\x82\xac",
        " ", "a ", ",", "1", "\x80", "e\xcc"};
    static const std::vector<std::string> kValues = {"1",  "2",   "-3",         "100",
                                                     "0",  "$7FFFFFFF", "2147483647", "-2147483647",
                                                     "x",  "$FFFFFFFF"};
    std::string rules;
    const std::size_t count = Pick(10);
    for (std::size_t i = 0; i < count; ++i) {
      if (Chance(5)) {
        rules += Chance(50) ? "" : "novalue";
      } else {
        rules += kKeys[Pick(kKeys.size())];
        rules += '=';
        rules += Chance(3) ? "$80000000" : kValues[Pick(kValues.size())];
      }
      rules += Chance(50) ? "\r\n" : "\n";
    }
    return rules;
  }

  void RandomEdit(TEditForm* w) {
    QPlainTextEdit* editor = w->Editor;
    const int length = editor->document()->characterCount() - 1;
    const bool windows1252 = w->Doc().Encoding() == TextEncoding::Windows1252;
    QTextCursor c = editor->textCursor();
    c.setPosition(static_cast<int>(Pick(static_cast<std::size_t>(length) + 1)));
    switch (Pick(9)) {
      case 0:
      case 1:
        c.insertText(RandomText(12, windows1252));
        editor->setTextCursor(c);
        break;
      case 2:
        c.setPosition(static_cast<int>(Pick(static_cast<std::size_t>(length) + 1)),
                      QTextCursor::KeepAnchor);
        c.removeSelectedText();
        editor->setTextCursor(c);
        break;
      case 3: {
        editor->setTextCursor(c);
        static const Qt::Key kKeys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,
                                        Qt::Key_A, Qt::Key_B, Qt::Key_Space};
        for (std::size_t i = 0, n = 1 + Pick(4); i < n; ++i)
          QTest::keyClick(editor, kKeys[Pick(std::size(kKeys))]);
        break;
      }
      case 4:
        editor->undo();
        break;
      case 5:
        editor->redo();
        break;
      case 6:
        // Many lines at once, and past the point where the cache fills in bulk.
        c.insertText(RandomText(600, windows1252).replace(QStringLiteral(","), QStringLiteral("\n")));
        break;
      case 7:
        w->Wordwrap1->trigger();
        break;
      case 8: {
        editor->setTextCursor(c);
        const int end = static_cast<int>(Pick(static_cast<std::size_t>(length) + 1));
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.insertText(RandomText(30, windows1252));
        break;
      }
    }
  }

  void NewDocument(TEditForm* w, bool large) {
    // Bytes that are not UTF-8 make a Windows-1252 document. A large one has enough lines
    // for the cache to fill itself from a copy of the whole text.
    std::string bytes;
    if (large) {
      for (int line = 0; line < 5000; ++line) bytes += RandomText(6, false).toStdString() + "\n";
    } else {
      bytes = RandomText(400, false).toStdString();
    }
    if (Chance(40)) bytes += "\xe9";
    w->Doc().Load(bytes);
  }

 private:
  EnumerationFixture& f_;
  std::mt19937 random_;
};

}  // namespace

namespace {

// The selection's value under the table, or the message of its failure.
template <class Value>
QString ValueOrError(Value&& value) {
  try {
    return QString::number(value());
  } catch (const Error& e) {
    return QString::fromStdString(e.what());
  }
}

}  // namespace

void SelectionValueDifferentialTest::agreesWithDirectValuation() {
  QFETCH(uint, seed);
  EnumerationFixture f;
  RandomSession session(f, seed);
  TEditForm* w = f.NewWith(QString());
  shell::DocumentValues& values = w->Doc().Values();
  std::string rules(DefaultRulesText());
  // Further tables, valued side by side with "rules.txt" in the same document.
  std::vector<shell::NamedTable> others = {{"first", BuildRuleTable(DefaultRulesText())},
                                           {"second", BuildRuleTable(session.RandomRules())}};
  int failures = 0, bulk = 0, cached = 0;
  for (int step = 0; step < 400; ++step) {
    if (step % 80 == 0) session.NewDocument(w, step % 160 == 80);
    // A new document or new rules leave every line stale: the first selection then takes
    // the whole text, so that the cache fills many lines at once.
    bool everything = step % 80 == 0;
    if (session.Chance(10)) {
      rules = session.RandomRules();
      WriteBytes(f.Path("rules.txt"), rules);
      everything = true;
    }
    if (session.Chance(5)) others[session.Pick(others.size())].table = BuildRuleTable(session.RandomRules());
    session.RandomEdit(w);
    const int length = w->Doc().Text()->characterCount() - 1;
    for (int s = 0; s < 3; ++s) {
      int anchor = static_cast<int>(session.Pick(static_cast<std::size_t>(length) + 1));
      int position = session.Chance(10)
                         ? anchor
                         : static_cast<int>(session.Pick(static_cast<std::size_t>(length) + 1));
      if (s == 0 && everything) {
        anchor = 0;
        position = length;
      }
      QTextCursor c(w->Doc().Text());
      c.setPosition(anchor);
      c.setPosition(position, QTextCursor::KeepAnchor);
      // The whole lines inside the selection, and how many of them the cache must value
      // when the selection changes.
      const QTextDocument* text = w->Doc().Text();
      const auto middleFirst =
          static_cast<std::size_t>(text->findBlock(c.selectionStart()).blockNumber()) + 1;
      const auto middleLast =
          static_cast<std::size_t>(text->findBlock(c.selectionEnd()).blockNumber());
      const shell::NamedTable primary{shell::kPrimaryTableName, *w->PrimaryTable()};
      const std::size_t stale = values.StaleLines(primary, middleFirst, middleLast);
      SetCaret(*w, c);

      const std::string selected = SelectedBytes(*w);
      QString expected;
      try {
        expected = QStringLiteral("Untitled [Selected text: %1]")
                       .arg(TextValue(selected, BuildRuleTable(rules)));
      } catch (const Error& e) {
        expected = QString::fromStdString(e.what());
      }
      QString actual;
      const QString before = w->windowTitle();
      try {
        w->EditorSelectionChange(w->Editor);
        actual = w->windowTitle();
      } catch (const Error& e) {
        actual = QString::fromStdString(e.what());
        QCOMPARE(w->windowTitle(), before);
        ++failures;
      }
      if (actual != expected) {
        qWarning() << "step" << step << "selection" << anchor << position << "encoding"
                   << static_cast<int>(w->Doc().Encoding()) << "rules" << Raw(rules).toHex(' ')
                   << "selected" << Raw(selected).toHex(' ');
      }
      QCOMPARE(actual, expected);
      if (middleFirst < middleLast && actual == expected && !expected.startsWith('\'')) {
        if (stale >= shell::DocumentValues::kManyLines) ++bulk;
        if (stale == 0) ++cached;
      }
      for (const shell::NamedTable& other : others) {
        QCOMPARE(ValueOrError([&] { return w->SelectionValue().Value(other); }),
                 ValueOrError([&] { return TextValue(selected, other.table); }));
      }
    }
  }
  // The run must have met failing values, selections whose whole lines came from the
  // cache as it was, and selections that filled at least kManyLines stale lines at once.
  QVERIFY(failures > 0);
  QVERIFY(cached > 0);
  QVERIFY(bulk > 0);
}

void TextMirrorDifferentialTest::followsEveryEdit() {
  QFETCH(uint, seed);
  EnumerationFixture f;
  RandomSession session(f, seed);
  const std::string file = "one\r\ntwo \xe9\xf0\r\n\r\nthree \xc4";
  TEditForm* w = f.Open(QStringLiteral("crlf.txt"), file);
  QPlainTextEdit* editor = w->Editor;
  const QStringList encodings = {QStringLiteral("Windows-1253 (Greek)"), QStringLiteral("KOI8-R (Cyrillic)"),
                                 QStringLiteral("Windows-1252")};
  int kept = 0;
  int steps = 0;
  for (int step = 0; step < 300; ++step) {
    const int length = editor->document()->characterCount() - 1;
    QTextCursor c = editor->textCursor();
    c.setPosition(static_cast<int>(session.Pick(static_cast<std::size_t>(length) + 1)));
    QString what;
    if (step % 100 == 50) {
      // The file read again in another encoding: the same lines, other bytes.
      what = encodings[step / 100];
      w->Doc().SetModified(false);
      emit w->Reopenwithencoding1->aboutToShow();
      for (QAction* item : w->Reopenwithencoding1->actions())
        if (item->text() == what) item->trigger();
    } else if (step % 100 == 75) {
      // More lines than are followed one by one, and then taken back.
      what = QStringLiteral("many lines");
      QString lines;
      for (int i = 0; i < 5000; ++i) lines += session.RandomText(8, false) + QLatin1Char('\n');
      c.insertText(lines);
    } else {
      switch (session.Pick(8)) {
        case 0: {
          what = QStringLiteral("paste");
          QString text = session.RandomText(80, false);
          text.replace(QLatin1Char(','), QLatin1Char('\n'));
          QApplication::clipboard()->setText(text);
          editor->setTextCursor(c);
          editor->paste();
          break;
        }
        case 1:
          what = QStringLiteral("sort");
          c.setPosition(static_cast<int>(session.Pick(static_cast<std::size_t>(length) + 1)),
                        QTextCursor::KeepAnchor);
          editor->setTextCursor(c);
          w->Sortselection1->trigger();
          break;
        case 2:
          // A break inside a line, which the file holds as CR LF too.
          what = QStringLiteral("line separator");
          c.insertText(QStringLiteral("x") + QChar(QChar::LineSeparator) + QStringLiteral("y"));
          break;
        default:
          what = QStringLiteral("edit");
          session.RandomEdit(w);
          break;
      }
    }
    shell::DocumentValues& values = w->Doc().Values();
    const bool inStep = values.LinesInStep();
    const std::string expected =
        platform::EncodeDocument(editor->document()->toRawText(), w->Doc().Encoding());
    const std::string actual = values.Bytes();
    if (actual != expected) qWarning() << "step" << step << what << "kept" << inStep;
    QCOMPARE(Raw(actual), Raw(expected));
    ++steps;
    if (inStep) ++kept;
  }
  // Most comparisons were of lines that had followed the edits, not of lines made afresh.
  QVERIFY2(kept > steps * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(steps)));
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SelectionValueTest selection;
  RulesCommandTest rules;
  ReportCommandTest reports;
  SelectionValueDifferentialTest differential;
  TextMirrorDifferentialTest mirror;
  FixedNamesTest fixedNames;
  return RunSuites(argc, argv, {&selection, &rules, &reports, &differential, &mirror, &fixedNames});
}

#include "enumeration_tests.moc"
