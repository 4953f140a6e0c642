// The views of values: the Values panel, the status bar, the line-values margin and the
// Tables dialog, against valuing the bytes directly.
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QLineEdit>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <random>

#include "values/FrameValues.h"
#include "document/LineValueIndex.h"
#include "values/LineValuesMargin.h"
#include "ShellFixture.h"
#include "values/UnvaluedStatus.h"
#include "values/TableSet.h"
#include "values/ValueCells.h"
#include "SuiteMain.h"
#include "platform/SettingsFile.h"
#include "platform/TablesChooser.h"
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

// The tip the panel shows when the mouse rests on a cell.
QString ShownTip(QTableWidget* table, int row, int column) {
  const QPoint at = table->visualRect(table->model()->index(row, column)).center();
  QHelpEvent ask(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
  // An empty tip hides the last one only after a while: none may be left from before.
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000))
    return QStringLiteral("(an old tip stays)");
  QCoreApplication::sendEvent(table->viewport(), &ask);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The texts of a table's first column, a heading row marked "== Script ==".
QStringList FirstColumn(QTableWidget* table) {
  QStringList texts;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString text = table->item(r, 0)->text();
    texts << (table->columnSpan(r, 0) == table->columnCount() ? "== " + text + " ==" : text);
  }
  return texts;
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
      const int length = w->Doc().Text()->characterCount() - 1;
      QTextCursor c = Caret(*w);
      c.setPosition(static_cast<int>(random() % static_cast<unsigned>(length + 1)));
      if (step % 3 == 0) c.insertText(QString(letters[static_cast<int>(random() % letters.size())]));
      if (step % 7 == 0) c.deletePreviousChar();
      const int now = w->Doc().Text()->characterCount() - 1;
      Select(*w, static_cast<int>(random() % static_cast<unsigned>(now + 1)),
             static_cast<int>(random() % static_cast<unsigned>(now + 1)));
      if (!Caret(*w).hasSelection()) continue;  // the word at the caret: below
      const std::string selected = SelectedBytes(*w);
      const std::string document = w->Doc().Bytes();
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
    Select(*w, caret, caret);
    QCOMPARE(f->Rows()[0].selection, selection);
  }

  void statusBarAndMarginTexts() {
    TEditForm* w = f->NewWith(QStringLiteral("abc\nab, c\n\nzz"));
    // The status bar goes on without the panel.
    f->frame->Values1->trigger();
    QVERIFY(f->Panel()->isHidden());
    Select(*w, 5, 10);  // "b, c\n"
    QCOMPARE(f->StatusText(), QStringLiteral("Line 3, column 1  Words: 2  Selection: 5  Document: 64"));
    Select(*w, 12, 12);
    QCOMPARE(f->StatusText(), QStringLiteral("Line 4, column 2  Words: 0  Word: 52  Document: 64"));

    QVERIFY(!w->Margin());
    w->Linevalues1->trigger();
    QVERIFY(w->Linevalues1->isChecked());
    QVERIFY(w->Margin());
    QCOMPARE(w->Margin()->VisibleTexts(), QStringList({"6", "6", "0", "52"}));
    MoveCaret(*w, QTextCursor::End);
    InsertText(*w, QStringLiteral("a"));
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
    Select(*w, 0, 2);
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

  // At the panel's default size every value is whole and in view, whatever the length of
  // a table's name: only a name may be cut short.
  void panelNumbersAreWholeAtTheDefaultSize() {
    WriteBytes(QDir(f->TablesFolder()).filePath("a-table-whose-name-is-rather-long-indeed.txt"),
               "a=64000000\nb=1\n");
    TEditForm* w = f->NewWith(QStringLiteral("aaaa aa ab b"));
    f->ChooseTables(w, {true, true, true});
    QTableWidget* table = f->Panel()->Table();
    for (int caret : {0, 10}) {  // the values change: the cells and columns follow them
      Select(*w, caret, caret + 1);
      const auto& rows = f->Rows();
      QCOMPARE(rows[1].document, QStringLiteral("448000002"));
      for (int r = 0; r < table->rowCount(); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << table->item(r, c)->text();
        QCOMPARE(cells, QStringList({row.name, row.selection, row.document, row.unvalued}));
      }
      QCoreApplication::processEvents();
      const QFontMetrics metrics(table->font());
      // The item view's text margin on either side.
      const int margins =
          2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
      for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 1; c < 3; ++c) {
          const QString text = table->item(r, c)->text();
          QVERIFY2(metrics.horizontalAdvance(text) + margins <= table->columnWidth(c),
                   qPrintable(QStringLiteral("row %1 column %2: %3").arg(r).arg(c).arg(text)));
          QVERIFY2(table->columnViewportPosition(c) + table->columnWidth(c) <=
                       table->viewport()->width(),
                   qPrintable(QStringLiteral("column %1 out of view").arg(c)));
        }
      }
    }
  }

  // Each row's tip (on its name: its values' cells tell about the numbers), and each table
  // offered in the Tables dialog, gives the table's first line; a table without one gives
  // none, and a new first line is shown once read.
  void tablesAreDescribedByTheirFirstLine() {
    TEditForm* w = f->NewWith(QStringLiteral("abc"));
    f->ChooseTables(w, {true, true});
    const auto& offered = f->dialogs.TablesOffered().back();
    QCOMPARE(offered[0].description, QString());  // doubled: its first line is a rule
    QCOMPARE(offered[1].description, QStringLiteral("# vowels only"));
    auto tips = [&] {
      f->Rows();
      QStringList tips;
      QTableWidget* table = f->Panel()->Table();
      for (int r = 0; r < table->rowCount(); ++r) tips << ShownTip(table, r, 0);
      return tips;
    };
    QCOMPARE(tips(), QStringList({"", "", "# vowels only"}));

    const QString vowels = QDir(f->TablesFolder()).filePath("vowels.txt");
    WriteBytes(vowels, "Vowels: a 1 to u 21\na=1\n");
    WriteBytes(f->Path("rules.txt"), "Letters: a 1\r\na=1\n");
    f->frame->Values().Tables().Check();
    f->frame->Values().Tables().FinishLoading();
    QCOMPARE(tips(), QStringList({"Letters: a 1", "", "Vowels: a 1 to u 21"}));
    f->ChooseTables(w, {false, true});
    QCOMPARE(f->dialogs.TablesOffered().back()[1].description, QStringLiteral("Vowels: a 1 to u 21"));
    QCOMPARE(f->dialogs.TablesOffered().back()[0].description, QString());
  }

  // A value's cell tips what the number is; a cell without a number (an error, a value
  // still coming) tips the row's description instead.
  void valueCellsTipTheirNumbersProperties() {
    WriteBytes(f->Path("rules.txt"), "Letters and one too large\r\na=1\nc=3\nt=20\nx=$80000000\n");
    TEditForm* w = f->NewWith(QStringLiteral("cat x"));
    f->ChooseTables(w, {true, false});
    Select(*w, 0, 2);
    f->Rows();
    QTableWidget* table = f->Panel()->Table();
    const QStringList tips = {ShownTip(table, 0, 1), ShownTip(table, 0, 2), ShownTip(table, 1, 1),
                              ShownTip(table, 1, 2), ShownTip(table, 0, 0)};
    QCOMPARE(tips, QStringList({"2^2; digital root 4; square (2nd)",  // "ca" = 4
                                "Letters and one too large",          // "x" fails
                                "2^3; digital root 8; Fibonacci (6th)",  // doubled "ca" = 8
                                "2^3; digital root 8; Fibonacci (6th)",  // doubled "cat x" = 8
                                "Letters and one too large"}));
    Select(*w, 0, 3);
    f->Rows();
    QCOMPARE(ShownTip(table, 0, 1), QStringLiteral("2^3 × 3; digital root 6"));  // "cat" = 24
  }

  // With tables of several scripts the rows below "rules.txt" stand by script under a
  // heading each, as in the Tables dialog; tips and copied rows follow the rows as shown.
  void panelRowsAreGroupedByScript() {
    WriteBytes(QDir(f->TablesFolder()).filePath("hebrew-tiny.txt"), "a=50\n");
    WriteBytes(QDir(f->TablesFolder()).filePath("greek-tiny.txt"), "a=7\n");
    TEditForm* w = f->NewWith(QStringLiteral("ab"));
    // Offered by name: doubled, greek-tiny, hebrew-tiny, vowels.
    f->ChooseTables(w, {true, true, true, true});
    Select(*w, 0, 2);
    QCOMPARE(f->Rows().size(), std::size_t{5});
    QTableWidget* table = f->Panel()->Table();
    QCOMPARE(FirstColumn(table),
             QStringList({"rules.txt", "== Greek ==", "greek-tiny", "== Hebrew ==", "hebrew-tiny",
                          "== Other ==", "doubled", "vowels"}));
    QCOMPARE(table->item(4, 1)->text(), QStringLiteral("50"));
    QCOMPARE(ShownTip(table, 4, 1), QStringLiteral("2 × 5^2; digital root 5"));
    QCOMPARE(ShownTip(table, 7, 0), QStringLiteral("# vowels only"));
    QCOMPARE(ShownTip(table, 7, 3), QStringLiteral("b: 1"));
    QCOMPARE(ShownTip(table, 3, 1), QString());  // a heading tips nothing
    QVERIFY(!(table->item(3, 0)->flags() & Qt::ItemIsSelectable));
    f->Panel()->CopyRows();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("rules.txt\t3\t3\ngreek-tiny\t7\t7\nhebrew-tiny\t50\t50\n"
                            "doubled\t100\t100\nvowels\t1\t1\n"));

    // Tables of one script need no heading.
    f->ChooseTables(w, {true, false, false, true});
    QCOMPARE(f->Rows().size(), std::size_t{3});
    QCOMPARE(FirstColumn(table), QStringList({"rules.txt", "doubled", "vowels"}));
    QCOMPARE(ShownTip(table, 1, 2), QStringLiteral("2^2 × 5^2; digital root 1; square (10th)"));
    QCOMPARE(ShownTip(table, 2, 2),
             QStringLiteral("1; digital root 1; triangular (1st); square (1st); Fibonacci (1st, 2nd)"));
  }

  // The Tables dialog groups the tables as the panel does, shows each description, and
  // narrows the list to the name or description typed, in any case, without losing a
  // check mark, hidden or not.
  void tablesDialogGroupsAndFilters() {
    const std::vector<platform::TableChoice> offered = {
        {"doubled", "/t/doubled.txt", true, false, QString()},
        {"english-ordinal", "/t/english-ordinal.txt", true, true, "English ordinal: a=1 ... z=26"},
        {"greek-isopsephy", "/t/greek-isopsephy.txt", true, false, "Greek isopsephy: standard"},
        {"hebrew-broken", "Cannot open file /t/hebrew-broken.txt", false, false, QString()},
        {"hebrew-standard", "/t/hebrew-standard.txt", true, true, "Hebrew standard values"},
        {"vowels", "/t/vowels.txt", true, false, "# vowels only"},
    };
    platform::TablesChooser chooser(offered, nullptr);
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Tables"));
    QTreeWidget* tree = chooser.Tree();
    auto shown = [&] {
      QStringList texts;
      for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        if (group->isHidden()) continue;
        texts << "== " + group->text(0) + " ==";
        for (int c = 0; c < group->childCount(); ++c)
          if (!group->child(c)->isHidden())
            texts << group->child(c)->text(0) + " | " + group->child(c)->text(1);
      }
      return texts;
    };
    QCOMPARE(shown(), QStringList({"== English ==", "english-ordinal | English ordinal: a=1 ... z=26",
                                   "== Greek ==", "greek-isopsephy | Greek isopsephy: standard",
                                   "== Hebrew ==",
                                   "hebrew-broken: Cannot open file /t/hebrew-broken.txt | ",
                                   "hebrew-standard | Hebrew standard values", "== Other ==",
                                   "doubled | ", "vowels | # vowels only"}));
    QVERIFY(!(chooser.TableItem(3)->flags() & Qt::ItemIsUserCheckable));

    chooser.TableItem(0)->setCheckState(0, Qt::Checked);
    QTest::keyClicks(chooser.Filter(), QStringLiteral("STANDARD"));
    QCOMPARE(shown(), QStringList({"== Greek ==", "greek-isopsephy | Greek isopsephy: standard",
                                   "== Hebrew ==", "hebrew-standard | Hebrew standard values"}));
    chooser.TableItem(4)->setCheckState(0, Qt::Unchecked);
    chooser.Filter()->setText(QStringLiteral("Vow"));
    QCOMPARE(shown(), QStringList({"== Other ==", "vowels | # vowels only"}));
    QCOMPARE(chooser.Checked(), (std::vector<bool>{true, true, false, false, false, false}));
    chooser.Filter()->clear();
    QCOMPARE(shown().size(), 10);
  }

  // The frame's and the panel's size and position come back after a restart, in a section
  // of their own; the font's section stays as it was.
  void layoutIsKeptAcrossARestart() {
    f->frame->setGeometry(40, 30, 700, 520);
    f->frame->resizeDocks({f->Panel()}, {290}, Qt::Horizontal);
    QCoreApplication::processEvents();
    const QRect frameGeometry = f->frame->geometry();
    const int panelWidth = f->Panel()->width();
    QCOMPARE(panelWidth, 290);
    f->StopFrame();
    const std::string settings = ReadBytes(f->SettingsPath());
    QVERIFY(platform::ProfileValue(settings, "Layout", "Frame", "") != "");
    QVERIFY(platform::ProfileValue(settings, "Layout", "Panels", "") != "");
    QVERIFY(platform::ProfileValue(settings, "Font", "Name", "?") != "?");

    f->StartFrame();
    QCoreApplication::processEvents();
    QCOMPARE(f->frame->geometry(), frameGeometry);
    QVERIFY(!f->Panel()->isHidden());
    QCOMPARE(f->Panel()->width(), panelWidth);
    QCOMPARE(f->frame->dockWidgetArea(f->Panel()), Qt::RightDockWidgetArea);
  }

  // The margin values lines under the table chosen in Options, Line values table, named in
  // its tip and kept; a Hebrew table values each Hebrew line (Genesis 1:1 begins
  // "bereshit bara", 913 and 203, "elohim" is 86).
  void marginValuesUnderTheChosenTable() {
    QVERIFY(QFile::copy(QStringLiteral(TALLYMAKER_EXAMPLE_RULES "/hebrew-standard.txt"),
                        QDir(f->TablesFolder()).filePath("hebrew-standard.txt")));
    const QString text = QStringLiteral("בראשית ברא\nאלהים\n\nab");
    TEditForm* w = f->NewWith(text);
    f->ChooseTables(w, {false, true, false});
    w->Linevalues1->trigger();
    auto choose = [&](TEditForm* window, const QString& name) {
      emit window->Linevaluestable1->aboutToShow();
      QStringList names;
      for (QAction* item : window->Linevaluestable1->actions()) {
        names << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
        if (item->text() == name) item->trigger();
      }
      return names;
    };
    auto tip = [](TEditForm* window) {
      QHelpEvent ask(QEvent::ToolTip, QPoint(1, 1), window->Margin()->mapToGlobal(QPoint(1, 1)));
      QCoreApplication::sendEvent(window->Margin(), &ask);
      return window->Margin()->toolTip();
    };
    QCOMPARE(tip(w), QStringLiteral("Line values under rules.txt"));
    QCOMPARE(choose(w, QStringLiteral("hebrew-standard")),
             QStringList({"rules.txt*", "hebrew-standard"}));
    QCOMPARE(w->Margin()->VisibleTexts(), QStringList({"1116", "86", "0", "0"}));
    QCOMPARE(tip(w), QStringLiteral("Line values under hebrew-standard"));
    QCOMPARE(choose(w, QString()), QStringList({"rules.txt", "hebrew-standard*"}));

    f->StopFrame();
    QCOMPARE(platform::ProfileValue(ReadBytes(f->SettingsPath()), "View", "LineValuesTable", "?"),
             std::string("hebrew-standard"));
    f->StartFrame();
    TEditForm* again = f->NewWith(text);
    f->frame->Values().Tables().FinishLoading();
    QCOMPARE(again->Margin()->VisibleTexts(), QStringList({"1116", "86", "0", "0"}));
    // A table no longer shown leaves the margin to "rules.txt".
    f->ChooseTables(again, {false, false, false});
    QCOMPARE(again->Margin()->VisibleTexts(), QStringList({"0", "0", "0", "3"}));
    QCOMPARE(tip(again), QStringLiteral("Line values under rules.txt"));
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
    Select(*w, 0, 1);
    f->frame->Values().Tables().FinishLoading();
    QCOMPARE(f->Rows()[1].selection, QStringLiteral("2000"));
    QCOMPARE(shell::TableSet::Reads(), before + 1);
    WriteBytes(f->Path("rules.txt"), "a=300\n");
    Settle(f->Path("rules.txt"));
    Select(*w, 1, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: 300]"));
    for (int step = 0; step < 5; ++step) move(w, step);
    QCOMPARE(shell::TableSet::Reads(), before + 2);
  }

  // A read still under way when its file turns unreadable lands after the check that
  // found so: it counts no more, and the row keeps the reason instead of the old table.
  void aReadOvertakenByItsFileCountsNoMore_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("replaced by a folder") << "folder";
    QTest::newRow("grown past the limit") << "grown";
  }
  void aReadOvertakenByItsFileCountsNoMore() {
    QFETCH(QString, change);
    const QString path = QDir(f->TablesFolder()).filePath(QStringLiteral("overtaken.txt"));
    WriteBytes(path, "a=7\n");
    shell::TableSet tables;
    tables.SetChosen({TableFile{"overtaken", path.toStdString()}});  // the read starts
    tables.WaitForReads();  // and is done, its table not yet taken
    if (change == QLatin1String("grown")) {
      GrowPastTheLimit(path);
    } else {
      QVERIFY(QFile::remove(path));
      if (change == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
    }
    tables.Check();
    tables.FinishLoading();
    const std::vector<shell::ShownTable> rows = tables.Shown();
    QCOMPARE(rows.size(), std::size_t{2});
    QVERIFY(!rows[1].table);
    QCOMPARE(rows[1].error, QString::fromStdString(FormatMessage(
                                change == QLatin1String("grown") ? kTableTooLarge : kCannotOpenFile,
                                path.toStdString())));
  }

  // A table is read on a thread of its own: until it is in, its cells show as pending.
  void aTableBeingReadShowsPendingCells() {
    TEditForm* w = f->NewWith(QStringLiteral("abc"));
    f->dialogs.AnswerTables(std::vector<bool>{true, false});
    w->Tables1->trigger();
    Select(*w, 0, 2);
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
    Select(*w, 0, 3);
    const std::size_t before = shell::TableSet::Reads();
    f->ChooseTables(w, {true, false, true});
    const auto& offered = f->dialogs.TablesOffered();
    QCOMPARE(offered.back()[1].name, QStringLiteral("large"));
    QVERIFY(!offered.back()[1].readable);
    QCOMPARE(offered.back()[1].detail, QStringLiteral("Table larger than 16 MB: %1").arg(large));
    // The first lines of doubled and vowels for the dialog, then the two tables.
    QCOMPARE(shell::TableSet::Reads(), before + 4);

    const QString vowels = QDir(f->TablesFolder()).filePath("vowels.txt");
    GrowPastTheLimit(vowels);
    const auto& rows = f->Rows();
    QCOMPARE(rows[2].document, QStringLiteral("error"));
    QCOMPARE(rows[2].selection, QStringLiteral("error"));
    QCOMPARE(rows[2].error, QStringLiteral("Table larger than 16 MB: %1").arg(vowels));
    QCOMPARE(rows[1].document, QStringLiteral("106"));

    GrowPastTheLimit(f->Path("rules.txt"));
    Select(*w, 0, 2);
    Select(*w, 0, 1);
    QCOMPARE(f->Errors(), QStringList{"Table larger than 16 MB: rules.txt."});
    QCOMPARE(w->windowTitle(), QStringLiteral("Untitled [Selected text: ?]"));
    QCOMPARE(f->Rows()[0].error, QStringLiteral("Table larger than 16 MB: rules.txt"));
    QCOMPARE(shell::TableSet::Reads(), before + 4);  // nothing more
  }

  // A document too large to value at once shows pending cells, and the values come.
  void largeDocumentsAreValuedALittleAtATime() {
    QString text;
    for (std::size_t line = 0; line < 3 * shell::ValuesFeed::kLinesAtOnce; ++line)
      text += QStringLiteral("abc\n");
    TEditForm* w = f->NewWith(QString());
    f->ChooseTables(w, {true, false});
    LoadText(*w, text);
    // The caption has valued the selection under "rules.txt" by now; the other table waits.
    Select(*w, 0, static_cast<int>(text.size()));
    const auto& before = f->Rows();
    QCOMPARE(before[0].document, QString::number(6 * 3 * shell::ValuesFeed::kLinesAtOnce));
    QCOMPARE(before[1].document, shell::PendingCell());
    QCOMPARE(before[1].selection, shell::PendingCell());
    f->frame->Values().Feed().FinishPending();
    const auto& after = f->Panel()->Rows();
    QCOMPARE(after[1].document, QString::number(106 * 3 * shell::ValuesFeed::kLinesAtOnce));
    QCOMPARE(after[1].selection, after[1].document);
  }

  // Letters without value are counted after the values and, like them, a little at a time:
  // neither the panel nor the status bar counts a large document's letters at once.
  void largeDocumentsHaveTheirLettersCountedALittleAtATime_data() {
    QTest::addColumn<bool>("selected");
    QTest::newRow("the whole document") << false;
    QTest::newRow("a selection of many lines") << true;
  }
  void largeDocumentsHaveTheirLettersCountedALittleAtATime() {
    QFETCH(bool, selected);
    constexpr std::size_t kLines = 3 * shell::ValuesFeed::kLinesAtOnce;
    QString text;
    for (std::size_t line = 0; line < kLines; ++line) text += QStringLiteral(u"ab\u00e9\n");
    TEditForm* w = f->NewWith(QString());
    LoadText(*w, text);
    // The caption values the whole text under "rules.txt" at once; its letters wait.
    Select(*w, 0, static_cast<int>(text.size()));
    if (selected)
      Select(*w, 4, static_cast<int>(text.size()) - 4);  // all but two lines
    else
      MoveCaret(*w, QTextCursor::Start);
    const std::size_t counted = selected ? kLines - 2 : kLines;
    QLabel* status = f->frame->UnvaluedField().Field();
    const auto& before = f->Rows();
    QCOMPARE(before[0].document, QString::number(3 * kLines));
    QCOMPARE(before[0].unvalued, QString());
    QVERIFY(status->isHidden());
    f->frame->Values().Feed().FinishPending();
    const QString expected = QStringLiteral("%1 letters without value").arg(counted);
    QCOMPARE(f->Panel()->Rows()[0].unvalued, expected);
    QCOMPARE(status->text(), expected);
    QVERIFY(!status->isHidden());
  }

  // The line-value index against a plain list of values and stale bits: after each step
  // every count of stale lines, next stale line and sum over ranges (whole blocks of 64
  // lines among them) is the list's. Rows: steps written "e L" (line L edited within
  // itself), "s L V" (line L valued V), "i F R A" (lines [F, F + R) replaced by A), "x"
  // (every line stale), then a random session.
  void lineValueIndexAgreesWithAPlainList_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("randomSteps");
    // A line edited twice before it is valued again is still one stale line.
    QTest::newRow("edited twice, then valued") << 200 << "s 70 5 e 70 e 70 s 70 9" << 0;
    QTest::newRow("edited three times, others stale") << 130 << "e 64 e 64 e 64 s 64 1" << 0;
    QTest::newRow("valued, edited, valued again") << 70 << "s 3 1 e 3 s 3 2 e 3 e 3" << 0;
    QTest::newRow("lines inserted and removed") << 300 << "s 65 4 i 10 3 1 e 62 e 62 s 62 7"
                                                 << 0;
    QTest::newRow("every line stale") << 100 << "s 1 1 e 1 x e 1 s 1 3" << 0;
    QTest::newRow("random session") << 400 << "" << 3000;
  }
  void lineValueIndexAgreesWithAPlainList() {
    QFETCH(int, lines);
    QFETCH(QString, steps);
    QFETCH(int, randomSteps);
    shell::LineValueIndex index;
    std::vector<int32_t> values(static_cast<std::size_t>(lines), 0);
    std::vector<bool> stale(values.size(), true);
    index.Reset(values.size());
    // The lines [first, last) as the index must see them.
    auto check = [&](const QString& step) {
      QCOMPARE(index.LineCount(), values.size());
      const std::size_t n = values.size();
      for (std::size_t first = 0; first <= n; first += 13) {
        for (std::size_t last : {first, std::min(n, first + 1), std::min(n, first + 64),
                                 std::min(n, first + 150), n}) {
          const auto count = static_cast<std::size_t>(
              std::count(stale.begin() + static_cast<std::ptrdiff_t>(first),
                         stale.begin() + static_cast<std::ptrdiff_t>(last), true));
          QVERIFY2(index.StaleCount(first, last) == count,
                   qPrintable(QStringLiteral("%1: stale lines in [%2, %3)").arg(step).arg(first).arg(last)));
          if (count == 0) {
            uint32_t sum = 0;
            for (std::size_t i = first; i < last; ++i) sum += static_cast<uint32_t>(values[i]);
            QCOMPARE(index.Sum(first, last), static_cast<int32_t>(sum));
          }
        }
        const auto next = static_cast<std::size_t>(
            std::find(stale.begin() + static_cast<std::ptrdiff_t>(first), stale.end(), true) -
            stale.begin());
        QCOMPARE(index.NextStale(first), next);
      }
    };
    auto edit = [&](std::size_t line) {
      index.Splice(line, 1, 1);
      values[line] = 0;
      stale[line] = true;
    };
    auto value = [&](std::size_t line, int32_t v) {
      index.Set(line, v);
      values[line] = v;
      stale[line] = false;
    };
    auto splice = [&](std::size_t first, std::size_t removed, std::size_t added) {
      index.Splice(first, removed, added);
      const auto at = static_cast<std::ptrdiff_t>(first);
      const auto end = static_cast<std::ptrdiff_t>(first + removed);
      values.erase(values.begin() + at, values.begin() + end);
      stale.erase(stale.begin() + at, stale.begin() + end);
      values.insert(values.begin() + at, added, 0);
      stale.insert(stale.begin() + at, added, true);
    };
    // Most lines valued first, so that counts of stale lines are small and exact.
    for (std::size_t i = 0; i < values.size(); ++i)
      if (i % 50 != 49) value(i, static_cast<int32_t>(i * 7));
    check(QStringLiteral("start"));
    if (QTest::currentTestFailed()) return;
    const QStringList words = steps.split(' ', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < words.size();) {
      const QString op = words[k++];
      auto number = [&] { return words[k++].toULongLong(); };
      if (op == QLatin1String("e")) {
        edit(number());
      } else if (op == QLatin1String("s")) {
        const std::size_t line = number();
        value(line, static_cast<int32_t>(number()));
      } else if (op == QLatin1String("i")) {
        const std::size_t first = number(), removed = number();
        splice(first, removed, number());
      } else {
        index.InvalidateAll();
        std::fill(values.begin(), values.end(), 0);
        std::fill(stale.begin(), stale.end(), true);
      }
      check(op);
      if (QTest::currentTestFailed()) return;
    }
    std::mt19937 random(11);
    for (int step = 0; step < randomSteps; ++step) {
      const std::size_t n = values.size();
      const std::size_t line = random() % n;
      switch (random() % 8) {
        case 0:
        case 1:
        case 2: edit(line); break;
        case 3:
        case 4:
        case 5: value(line, static_cast<int32_t>(random())); break;
        case 6: splice(line, std::min<std::size_t>(n - line, random() % 3), 1 + random() % 3); break;
        default: {
          // A sweep that values many lines at once, as Select all does.
          index.ExpectManyChanges();
          for (std::size_t i = line; i < std::min(n, line + 100); ++i)
            if (stale[i]) value(i, static_cast<int32_t>(i));
        }
      }
      if (step % 25 == 0) check(QStringLiteral("random step %1").arg(step));
      if (QTest::currentTestFailed()) return;
    }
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
