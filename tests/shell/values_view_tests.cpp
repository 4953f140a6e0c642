// The views of values: the Values panel, the status bar, the line-values margin and the
// Tables dialog, against valuing the bytes directly.
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QTableWidget>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <random>

#include "FrameValues.h"
#include "LineValuesMargin.h"
#include "ShellFixture.h"
#include "TableSet.h"
#include "ValueCells.h"
#include "SuiteMain.h"
#include "platform/SettingsFile.h"
#include "tally/error.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "engine_testing.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;
using shell::TFrameForm;

namespace {

// Small tables whose values differ, so that a row valued under the wrong one shows.
const std::string kDoubled = "a=2\nb=4\nc=6\nab=100\n";
const std::string kVowels = "# vowels only\na=1\ne=5\ni=9\no=15\nu=21\n";

QString Expected(const std::function<int32_t()>& value) {
  try {
    return QString::number(value());
  } catch (const Error&) {
    return QStringLiteral("error");
  }
}

// Stamps the file an hour back, as any file is that was not written this very moment: a
// file stamped in the clock's current tick is read again at the next look.
void Settle(const QString& path) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// A file one byte past the size limit of shown tables, without writing its bytes.
void GrowPastTheLimit(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.resize(static_cast<qint64>(kShownTableLimit) + 1));
}

class ValuesFixture : public ShellFixture {
 public:
  ValuesFixture() {
    WriteBytes(QDir(TablesFolder()).filePath("doubled.txt"), kDoubled);
    WriteBytes(QDir(TablesFolder()).filePath("vowels.txt"), kVowels);
    StartFrame();
    frame->Values1->trigger();
  }

  // "rules.txt" and the tables stamped in the past, so that what reads them is only what
  // the views ask for.
  void SettleTables() {
    for (const QString& file : QDir(TablesFolder()).entryList(QDir::Files))
      Settle(QDir(TablesFolder()).filePath(file));
    Settle(Path("rules.txt"));
  }

  // Offers the dialog's answer and runs Options, Tables... of the window; the chosen
  // tables are read on their own thread, and taken in here.
  void ChooseTables(TEditForm* w, std::vector<bool> checked) {
    dialogs.AnswerTables(std::move(checked));
    w->Tables1->trigger();
    frame->Values().Tables().FinishLoading();
  }

  shell::ValuesPanel* Panel() { return frame->Values().Panel(); }
  const std::vector<shell::ValueRow>& Rows() {
    frame->Values().Feed().Refresh();
    return Panel()->Rows();
  }
  QString StatusText() {
    frame->Values().Feed().Refresh();
    return frame->Values().Status()->Text();
  }
};

void Select(TEditForm* w, int anchor, int position) {
  QTextCursor c(w->Editor->document());
  c.setPosition(anchor);
  c.setPosition(position, QTextCursor::KeepAnchor);
  w->Editor->setTextCursor(c);
}

}  // namespace

class ValuesViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ValuesFixture> f;

 private slots:
  void init() { f = std::make_unique<ValuesFixture>(); }
  void cleanup() { f.reset(); }

  // After random selections and edits every row holds TextValue of the selected bytes and
  // of the document's bytes under its own table.
  void panelRowsAgreeWithDirectValuation() {
    TEditForm* w = f->NewWith(QStringLiteral("abc bad\ncab\n\neau abba\n"));
    f->ChooseTables(w, {true, true});
    const std::vector<RuleTable> tables = {BuildRuleTable(DefaultRulesText()),
                                           BuildRuleTable(kDoubled), BuildRuleTable(kVowels)};
    std::mt19937 random(7);
    const QString letters = QStringLiteral("abceiou \n");
    for (int step = 0; step < 60; ++step) {
      const int length = w->Editor->document()->characterCount() - 1;
      QTextCursor c = w->Editor->textCursor();
      c.setPosition(static_cast<int>(random() % static_cast<unsigned>(length + 1)));
      if (step % 3 == 0) c.insertText(QString(letters[static_cast<int>(random() % letters.size())]));
      if (step % 7 == 0) c.deletePreviousChar();
      const int now = w->Editor->document()->characterCount() - 1;
      Select(w, static_cast<int>(random() % static_cast<unsigned>(now + 1)),
             static_cast<int>(random() % static_cast<unsigned>(now + 1)));
      if (!w->Editor->textCursor().hasSelection()) continue;  // the word at the caret: below
      const std::string selected = SelectedBytes(*w);
      const std::string document = w->DocumentBytes();
      const auto& rows = f->Rows();
      QCOMPARE(rows.size(), tables.size());
      for (std::size_t t = 0; t < tables.size(); ++t) {
        QCOMPARE(rows[t].selection, Expected([&] { return TextValue(selected, tables[t]); }));
        QCOMPARE(rows[t].document, Expected([&] { return TextValue(document, tables[t]); }));
      }
    }
    QCOMPARE(f->Rows()[0].name, QStringLiteral("rules.txt"));
    QCOMPARE(f->Rows()[1].name, QStringLiteral("doubled"));
    QCOMPARE(f->Rows()[2].name, QStringLiteral("vowels"));
  }

  void withoutSelectionTheWordAtTheCaretIsValued_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selection");
    QTest::newRow("inside a word") << 5 << "7";  // "bad"
    QTest::newRow("at a word's end") << 7 << "7";
    QTest::newRow("between blanks") << 8 << "0";
    QTest::newRow("before punctuation") << 11 << "6";  // "ea" of "ea,"
  }
  void withoutSelectionTheWordAtTheCaretIsValued() {
    QFETCH(int, caret);
    QFETCH(QString, selection);
    TEditForm* w = f->NewWith(QStringLiteral("abc bad  ea, x"));
    Select(w, caret, caret);
    QCOMPARE(f->Rows()[0].selection, selection);
  }

  void statusBarAndMarginTexts() {
    TEditForm* w = f->NewWith(QStringLiteral("abc\nab, c\n\nzz"));
    // The status bar goes on without the panel.
    f->frame->Values1->trigger();
    QVERIFY(f->Panel()->isHidden());
    Select(w, 5, 10);  // "b, c\n"
    QCOMPARE(f->StatusText(), QStringLiteral("Line 3, column 1  Words: 2  Selection: 5  Document: 64"));
    Select(w, 12, 12);
    QCOMPARE(f->StatusText(), QStringLiteral("Line 4, column 2  Words: 0  Selection: 52  Document: 64"));

    QVERIFY(!w->Margin());
    w->Linevalues1->trigger();
    QVERIFY(w->Linevalues1->isChecked());
    QVERIFY(w->Margin());
    QCOMPARE(w->Margin()->VisibleTexts(), QStringList({"6", "6", "0", "52"}));
    w->Editor->moveCursor(QTextCursor::End);
    w->Editor->insertPlainText(QStringLiteral("a"));
    QCOMPARE(w->Margin()->VisibleTexts(), QStringList({"6", "6", "0", "53"}));
    // A new window follows the choice; turning it off takes every margin away.
    TEditForm* other = f->NewWith(QStringLiteral("b"));
    QCOMPARE(other->Margin()->VisibleTexts(), QStringList({"2"}));
    other->Linevalues1->trigger();
    QVERIFY(!w->Margin() && !other->Margin());
  }

  // A value the rules file cannot hold shows as "error" in the views, and the views open
  // no box for it.
  void failingValuesShowAsErrorCells() {
    TEditForm* w = f->NewWith(QStringLiteral("ab\nb"));
    WriteBytes(f->Path("rules.txt"), "a=$80000000\nb=2\n");
    w->Linevalues1->trigger();
    f->dialogs.Reset();
    frame()->Values().Feed().Refresh();
    QCOMPARE(f->Rows()[0].document, QStringLiteral("error"));
    QCOMPARE(w->Margin()->VisibleTexts(), QStringList({"error", "2"}));
    QVERIFY(f->StatusText().endsWith(QStringLiteral("Document: error")));
    QVERIFY(f->Errors().isEmpty());
  }

  void aTableThatCannotBeReadIsShownWithItsError() {
    const QString broken = QDir(f->TablesFolder()).filePath("broken.txt");
    QVERIFY(QFile::link(f->Path("nowhere"), broken));
    TEditForm* w = f->NewWith(QStringLiteral("abc"));
    f->ChooseTables(w, {false, true, true});
    const auto& offered = f->dialogs.TablesOffered();
    QCOMPARE(offered.size(), std::size_t{1});
    QCOMPARE(offered[0].size(), std::size_t{3});
    QCOMPARE(offered[0][0].name, QStringLiteral("broken"));
    QVERIFY(!offered[0][0].readable);
    QCOMPARE(offered[0][0].detail, QStringLiteral("Cannot open file %1").arg(broken));
    QVERIFY(offered[0][1].readable && offered[0][2].readable);

    // A shown table whose file goes away afterwards stays in the panel with its error.
    const QString vowels = QDir(f->TablesFolder()).filePath("vowels.txt");
    QVERIFY(QFile::remove(vowels));
    const auto& rows = f->Rows();
    QCOMPARE(rows.size(), std::size_t{3});
    QCOMPARE(rows[2].name, QStringLiteral("vowels"));
    QCOMPARE(rows[2].document, QStringLiteral("error"));
    QCOMPARE(rows[2].error, QStringLiteral("Cannot open file %1").arg(vowels));
    QCOMPARE(rows[1].document, QStringLiteral("106"));  // "ab" = 100, then "c" = 6
  }

  void choicesAreKeptInTheirOwnSections() {
    TEditForm* w = f->NewWith(QString());
    f->ChooseTables(w, {false, true});
    w->Linevalues1->trigger();
    QVERIFY(f->frame->Values1->isChecked());
    f->StopFrame();
    const std::string settings = ReadBytes(f->SettingsPath());
    QCOMPARE(platform::ProfileValue(settings, "Tables", "Shown", "?"), std::string("vowels"));
    QCOMPARE(platform::ProfileValue(settings, "View", "LineValues", "?"), std::string("1"));
    QCOMPARE(platform::ProfileValue(settings, "View", "ValuesPanel", "?"), std::string("1"));

    f->StartFrame();
    QVERIFY(f->frame->Values1->isChecked());
    QVERIFY(f->frame->Values().LineValuesShown());
    TEditForm* again = f->NewWith(QStringLiteral("e"));
    QVERIFY(again->Linevalues1->isChecked());
    const auto& rows = f->Rows();
    QCOMPARE(rows.size(), std::size_t{2});
    QCOMPARE(rows[1].name, QStringLiteral("vowels"));
  }

  void ctrlCInThePanelCopiesItsRows() {
    TEditForm* w = f->NewWith(QStringLiteral("abc"));
    f->ChooseTables(w, {true, false});
    Select(w, 0, 2);
    f->Rows();
    QTableWidget* table = f->Panel()->Table();
    table->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("rules.txt\t3\t6\ndoubled\t100\t106\n"));
    table->selectRow(1);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("doubled\t100\t106\n"));
  }

  // With two tables, the margin, the panel and the status bar on, in two windows, moving
  // the caret, selecting and typing read no table file: each is read again only once it
  // changed, at the next move.
  void caretMovesReadNoTableFile() {
    f->SettleTables();
    TEditForm* other = f->NewWith(QStringLiteral("ab\nba"));
    TEditForm* w = f->NewWith(QStringLiteral("abc bad\ncab\n\neau abba\n"));
    f->ChooseTables(w, {true, true});
    w->Linevalues1->trigger();
    const QString doubled = QDir(f->TablesFolder()).filePath("doubled.txt");
    auto move = [&](TEditForm* window, int step) {
      QTest::keyClick(window->Editor, step % 3 ? Qt::Key_Right : Qt::Key_Down,
                      step % 2 ? Qt::ShiftModifier : Qt::NoModifier);
      if (step % 5 == 0) QTest::keyClick(window->Editor, Qt::Key_A);
      // The feed's refresh, the margin's paint, then the panel as the tests read it.
      QCoreApplication::processEvents();
      window->Margin()->repaint();
      return f->Rows();
    };
    move(w, 0);
    f->frame->Values().Tables().FinishLoading();
    const std::size_t before = shell::TableSet::Reads();
    for (int step = 1; step < 25; ++step) move(step % 4 ? w : other, step);
    QCOMPARE(shell::TableSet::Reads(), before);
    QVERIFY(!w->windowTitle().endsWith(QStringLiteral("?]")));

    WriteBytes(doubled, "a=2000\n");
    Settle(doubled);
    Select(w, 0, 1);
    f->frame->Values().Tables().FinishLoading();
    QCOMPARE(f->Rows()[1].selection, QStringLiteral("2000"));
    QCOMPARE(shell::TableSet::Reads(), before + 1);
    WriteBytes(f->Path("rules.txt"), "a=300\n");
    Settle(f->Path("rules.txt"));
    Select(w, 1, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 300]"));
    for (int step = 0; step < 5; ++step) move(w, step);
    QCOMPARE(shell::TableSet::Reads(), before + 2);
  }

  // A table is read on a thread of its own: until it is in, its cells show as pending.
  void aTableBeingReadShowsPendingCells() {
    TEditForm* w = f->NewWith(QStringLiteral("abc"));
    f->dialogs.AnswerTables(std::vector<bool>{true, false});
    w->Tables1->trigger();
    Select(w, 0, 2);
    QCOMPARE(f->Rows()[1].selection, shell::PendingCell());
    QCOMPARE(f->Rows()[1].document, shell::PendingCell());
    QCOMPARE(f->Rows()[0].document, QStringLiteral("6"));
    f->frame->Values().Tables().FinishLoading();
    QCOMPARE(f->Rows()[1].selection, QStringLiteral("100"));
    QCOMPARE(f->Rows()[1].document, QStringLiteral("106"));
  }

  // A table past the size limit is never read: the dialog offers it with the reason at
  // once, and a shown table (or "rules.txt") whose file grows past it shows "error" with
  // the reason.
  void tablesPastTheLimitShowTheReasonUnread() {
    const QString large = QDir(f->TablesFolder()).filePath("large.txt");
    GrowPastTheLimit(large);
    f->SettleTables();
    TEditForm* w = f->NewWith(QStringLiteral("abc"));
    Select(w, 0, 3);
    const std::size_t before = shell::TableSet::Reads();
    f->ChooseTables(w, {true, false, true});
    const auto& offered = f->dialogs.TablesOffered();
    QCOMPARE(offered.back()[1].name, QStringLiteral("large"));
    QVERIFY(!offered.back()[1].readable);
    QCOMPARE(offered.back()[1].detail, QStringLiteral("Table larger than 16 MB: %1").arg(large));
    QCOMPARE(shell::TableSet::Reads(), before + 2);  // doubled and vowels

    const QString vowels = QDir(f->TablesFolder()).filePath("vowels.txt");
    GrowPastTheLimit(vowels);
    const auto& rows = f->Rows();
    QCOMPARE(rows[2].document, QStringLiteral("error"));
    QCOMPARE(rows[2].selection, QStringLiteral("error"));
    QCOMPARE(rows[2].error, QStringLiteral("Table larger than 16 MB: %1").arg(vowels));
    QCOMPARE(rows[1].document, QStringLiteral("106"));

    GrowPastTheLimit(f->Path("rules.txt"));
    Select(w, 0, 2);
    Select(w, 0, 1);
    QCOMPARE(f->Errors(), QStringList{"Table larger than 16 MB: rules.txt."});
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: ?]"));
    QCOMPARE(f->Rows()[0].error, QStringLiteral("Table larger than 16 MB: rules.txt"));
    QCOMPARE(shell::TableSet::Reads(), before + 2);
  }

  // A document too large to value at once shows pending cells, and the values come.
  void largeDocumentsAreValuedALittleAtATime() {
    QString text;
    for (std::size_t line = 0; line < 3 * shell::ValuesFeed::kLinesAtOnce; ++line)
      text += QStringLiteral("abc\n");
    TEditForm* w = f->NewWith(QString());
    f->ChooseTables(w, {true, false});
    w->Editor->setPlainText(text);
    // The caption has valued the selection under "rules.txt" by now; the other table waits.
    Select(w, 0, static_cast<int>(text.size()));
    const auto& before = f->Rows();
    QCOMPARE(before[0].document, QString::number(6 * 3 * shell::ValuesFeed::kLinesAtOnce));
    QCOMPARE(before[1].document, shell::PendingCell());
    QCOMPARE(before[1].selection, shell::PendingCell());
    f->frame->Values().Feed().FinishPending();
    const auto& after = f->Panel()->Rows();
    QCOMPARE(after[1].document, QString::number(106 * 3 * shell::ValuesFeed::kLinesAtOnce));
    QCOMPARE(after[1].selection, after[1].document);
  }

 private:
  TFrameForm* frame() { return f->frame; }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ValuesViewTest values;
  return RunSuites(argc, argv, {&values});
}

#include "values_view_tests.moc"
