// The results list of a find by value: runs grouped by their text with where each
// starts, the list handed to its view in batches, and the list under the find bar of a
// document window (texts, counts, positions, clicking, the legend of colours).
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

#include "find/FindBar.h"
#include "ShellFixture.h"
#include "SuiteMain.h"
#include "find/ValueFind.h"
#include "find/ValueRunGroups.h"
#include "find/ValueRunList.h"
#include "tally/pipeline.h"
#include "tally/rule_table.h"

using namespace tally;
using namespace tally::test;
using shell::FindBar;
using shell::FoundRange;
using shell::LineColumn;
using shell::TEditForm;
using shell::ValueRunModel;

// Registers the vector of ranges as a metatype so QTest::addColumn and QFETCH can carry it through
// the data rows; the same holds for the three vector types and the encoding declared below.
Q_DECLARE_METATYPE(std::vector<tally::shell::FoundRange>)
// What a group is expected to show.
struct Group {
  // The text of the group, decoded from the document's bytes under the row's encoding.
  QString text;
  // Expected to equal the third field of the group's ranges, as the row where "the" has target 1
  // shows.
  int target = 0;
  // Indices into the ranges, in the order they were found.
  std::vector<int> runs;
};
Q_DECLARE_METATYPE(std::vector<Group>)
Q_DECLARE_METATYPE(std::vector<tally::shell::LineColumn>)
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(tally::TextEncoding)

namespace {

// Builds ranges with lengths and targets fixed at 1 and 0, for rows where only the texts and run
// indices matter.
std::vector<FoundRange> Starts(std::initializer_list<int> starts) {
  std::vector<FoundRange> ranges;
  for (int s : starts) ranges.push_back({s, 1, 0});
  return ranges;
}

}  // namespace

// Checks the pieces beneath the list: grouping found runs by text, turning byte offsets into line
// and column, the texts of runs, a very long line, and batched handing to a view.
class ValueRunGroupsTest : public QObject {
  Q_OBJECT

 private slots:
  void groupsByText_data() {
    QTest::addColumn<std::vector<FoundRange>>("runs");
    QTest::addColumn<std::vector<std::string>>("texts");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<std::vector<Group>>("groups");
    // Paired by index with each row's texts; the third field of each is the target the groups
    // report.
    const std::vector<FoundRange> three = {{0, 3, 0}, {4, 7, 0}, {12, 3, 0}};
    // Groups come in order of their first run, so "cat" at run 0 comes before "on a mat", and its
    // runs are 0 and 2.
    QTest::newRow("a text twice is one group, at its first run")
        << three << std::vector<std::string>{"cat", "on a mat", "cat"} << TextEncoding::Utf8
        << std::vector<Group>{{"cat", 0, {0, 2}}, {"on a mat", 0, {1}}};
    QTest::newRow("letter case makes another text")
        << three << std::vector<std::string>{"cat", "Cat", "cat"} << TextEncoding::Utf8
        << std::vector<Group>{{"cat", 0, {0, 2}}, {"Cat", 0, {1}}};
    // Both "the" runs carry target 1, so the group reports 1 while "the cat" keeps 0.
    QTest::newRow("each text with its own target")
        << std::vector<FoundRange>{{0, 3, 1}, {0, 7, 0}, {4, 3, 1}}
        << std::vector<std::string>{"the", "the cat", "the"} << TextEncoding::Utf8
        << std::vector<Group>{{"the", 1, {0, 2}}, {"the cat", 0, {1}}};
    QTest::newRow("UTF-8 decoded")
        << Starts({0}) << std::vector<std::string>{"caf\xc3\xa9 \xf0\x9f\x98\x80"}
        << TextEncoding::Utf8 << std::vector<Group>{{QStringLiteral("café 😀"), 0, {0}}};
    // The single byte \xe9 is one character under Windows-1252, and both identical lines make one
    // group with runs 0 and 1.
    QTest::newRow("Windows-1252 decoded")
        << Starts({0, 9}) << std::vector<std::string>{"caf\xe9", "caf\xe9"}
        << TextEncoding::Windows1252 << std::vector<Group>{{QStringLiteral("café"), 0, {0, 1}}};
    QTest::newRow("nothing found") << std::vector<FoundRange>{} << std::vector<std::string>{}
                                   << TextEncoding::Utf8 << std::vector<Group>{};
  }
  void groupsByText() {
    QFETCH(std::vector<FoundRange>, runs);
    QFETCH(std::vector<std::string>, texts);
    QFETCH(TextEncoding, encoding);
    QFETCH(std::vector<Group>, groups);
    // Each text a line of a document, each run the words of its line.
    std::string bytes;
    // Each text becomes its own CRLF-ended line, so text g is line g of the document.
    for (const std::string& text : texts) bytes += text + "\r\n";
    auto document = std::make_shared<const shell::SearchedDocument>(bytes, encoding, 0);
    shell::ValueRuns found;
    found.ranges = runs;
    std::size_t word = 0;
    for (const std::string& text : texts) {
      // Consecutive inclusive word spans, one per text: texts of 1, 3 and 1 words give spans
      // [0,0], [1,3] and [4,4].
      const std::size_t words = DocumentWords({text}, 0).size();
      found.words.push_back({word, word + words - 1});
      word += words;
    }
    // One start per run, left default, so ranges, words and starts all have the same length.
    found.starts.resize(runs.size());
    const shell::ValueRunGroups grouped({64}, document, found);
    QCOMPARE(grouped.Count(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      QCOMPARE(grouped.Text(g), groups[g].text);
      QCOMPARE(grouped.Target(g), groups[g].target);
      // Converted to QList so that a mismatch prints both lists.
      QCOMPARE(QList<int>(grouped.Runs(g).begin(), grouped.Runs(g).end()),
               QList<int>(groups[g].runs.begin(), groups[g].runs.end()));
    }
  }

  // Where a run starts, from the document's bytes: the line the finder gives and the
  // characters before the run in that line.
  void lineColumns_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("line");       // 0-based, as the finder gives it
    QTest::addColumn<int>("lineStart");  // byte offsets
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first line") << QByteArray("the cat") << true << 0 << 0 << 4 << "1:5";
    QTest::newRow("at a line's start")
        << QByteArray("ab\r\ncd\r\nef") << true << 2 << 8 << 8 << "3:1";
    QTest::newRow("after a line break") << QByteArray("ab\r\ncd") << true << 1 << 4 << 5 << "2:2";
    // The emoji is 4 bytes but one character, so a run at byte 5 has two characters before it and
    // shows column 3.
    QTest::newRow("a character outside the BMP counts once")
        << QByteArray("\xF0\x9F\x98\x80 cat") << true << 0 << 0 << 5 << "1:3";
    // Two 2-byte letters and a space make 5 bytes but 3 characters, hence column 4.
    QTest::newRow("two-byte letters count once")
        << QByteArray("\xD7\x90\xD7\x91 cat") << true << 0 << 0 << 5 << "1:4";
    QTest::newRow("Windows-1252: a byte a character")
        << QByteArray("\xE9t\xE9 cat") << false << 0 << 0 << 4 << "1:5";
    // An offset equal to the byte length is accepted and gives the column just past the last
    // character.
    QTest::newRow("at the very end") << QByteArray("ab") << true << 0 << 0 << 2 << "1:3";
  }
  void lineColumns() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(int, line);
    QFETCH(int, lineStart);
    QFETCH(int, at);
    QFETCH(QString, shown);
    // Built once over the whole document; At takes the 0-based line, the line's starting byte and
    // the run's byte offset.
    const LineColumn found =
        shell::LineColumns(std::string_view(bytes.constData(), bytes.size()),
                           utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252)
            .At(line, lineStart, at);
    QCOMPARE(shell::LineColumnText(found), shown);
  }

  // The texts are the words Search reads, not the editor's characters between them.
  void runTexts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("columnStart");
    QTest::addColumn<std::vector<std::string>>("texts");
    QTest::newRow("over a line break")
        << QByteArray("the cat\r\nsat") << 0 << std::vector<std::string>{"cat sat"};
    QTest::newRow("spaces and tabs between")
        << QByteArray("cat  \t sat") << 0 << std::vector<std::string>{"cat sat"};
    // With columnStart 4, the leading "xx " of each line is not among the words, so the run is
    // still "cat sat".
    QTest::newRow("without the columns Ignore Columns leaves out")
        << QByteArray("xx cat\r\nxx sat") << 4 << std::vector<std::string>{"cat sat"};
  }
  void runTexts() {
    QFETCH(QByteArray, file);
    QFETCH(int, columnStart);
    QFETCH(std::vector<std::string>, texts);
    const shell::SearchedDocument document(file.toStdString(), TextEncoding::Utf8, columnStart);
    // Searches for 64 under the default rules; the expected texts are the runs found with that
    // value.
    const shell::ValueRuns runs = shell::FindValueRunsIn(
        document, BuildRuleTableFromBytes(std::string(DefaultRulesText())), {64});
    std::vector<std::string> found;
    for (const WordRun& run : runs.words) found.push_back(document.Text(run));
    QCOMPARE(found, texts);
    // Exactly one range per word run.
    QCOMPARE(runs.ranges.size(), texts.size());
  }

  // A book on one line: every run placed, its start counted and its text made as with the
  // same words on lines of their own, and the way back to a text stops at its first run.
  void oneLongLine() {
    // Each piece has a 2-byte letter and a 4-byte emoji before plain words, so byte, UTF-16 and
    // code-point counts all differ.
    const std::string piece = "\xC3\xA9\xF0\x9F\x98\x80 the cat sat on a mat ";
    std::string line, lines;
    for (int i = 0; i < 300; ++i) {
      line += piece;
      // The same piece without its trailing space, ended by CRLF, so both documents hold the same
      // words.
      lines += piece.substr(0, piece.size() - 1) + "\r\n";
    }
    line += "dog";
    lines += "dog";
    const RuleTable table = BuildRuleTableFromBytes(std::string(DefaultRulesText()));
    const shell::SearchedDocument one(line, TextEncoding::Utf8, 0);
    const shell::SearchedDocument many(lines, TextEncoding::Utf8, 0);
    const shell::ValueRuns found = shell::FindValueRunsIn(one, table, {64, 33});
    const shell::ValueRuns broken = shell::FindValueRunsIn(many, table, {64, 33});
    // Runs are identical whether the words share one line or not: 4 per piece, 1200 in all.
    QCOMPARE(found.words, broken.words);
    QCOMPARE(found.words.size(), std::size_t{4 * 300});

    // QString::size counts UTF-16 units: in the first piece, the 7 bytes before "the" decode to 4
    // units but only 3 code points.
    auto decoded = [&](std::size_t from, std::size_t to) {
      return QString::fromUtf8(line.data() + from, static_cast<qsizetype>(to - from));
    };
    for (std::size_t i = 0; i < found.words.size(); ++i) {
      const WordRun& run = found.words[i];
      const std::size_t begin = one.OffsetOf(run.first);
      // The run's byte span ends after the last word's bytes.
      const std::size_t end = one.OffsetOf(run.last) + one.Words()[run.last].size();
      const FoundRange& range = found.ranges[i];
      // Range starts and lengths are in UTF-16 units, the same units the editor's positions use.
      QCOMPARE(range.start, decoded(0, begin).size());
      QCOMPARE(range.length, decoded(begin, end).size());
      // The column counts code points, through toUcs4, plus one, and the line is always 1.
      QCOMPARE(found.starts[i],
               (LineColumn{1, static_cast<int>(decoded(0, begin).toUcs4().size()) + 1}));
      QCOMPARE(one.Text(run), many.Text(broken.words[i]));
      // With single spaces between words, a run's text equals the source bytes it covers.
      QCOMPARE(QString::fromStdString(one.Text(run)), decoded(begin, end));
    }
    auto document = std::make_shared<const shell::SearchedDocument>(line, TextEncoding::Utf8, 0);
    shell::ValueRuns runs = found;
    // Checks that, over 1200 runs on one line, every run in a group has the group's text.
    const shell::ValueRunGroups groups({64, 33}, document, runs);
    for (std::size_t g = 0; g < groups.Count(); ++g)
      for (int r : groups.Runs(g)) {
        const WordRun& run = found.words[static_cast<std::size_t>(r)];
        QCOMPARE(groups.Text(g), QString::fromStdString(one.Text(run)));
      }

    // Finds the first run valued 64 whose words are exactly these; its start and length are in
    // UTF-16 units.
    const std::optional<FoundRange> first =
        shell::FirstRunWithWords(line, TextEncoding::Utf8, 0, table, 64, {"on", "a", "mat"});
    QVERIFY(first);
    QCOMPARE(first->start, QString::fromUtf8(line).indexOf(QStringLiteral("on a mat")));
    QCOMPARE(first->length, 8);
    // No run valued 64 consists of "dog" alone, so the result is empty.
    QVERIFY(!shell::FirstRunWithWords(line, TextEncoding::Utf8, 0, table, 64, {"dog"}));

    // When the search is cancelled before it starts, it returns no ranges.
    const std::atomic<bool> cancelled(true);
    QVERIFY(shell::FindValueRunsIn(one, table, {64, 33}, &cancelled).ranges.empty());
  }

  // However many texts, the view is handed a batch at a time, as it scrolls.
  void aLongListIsHandedOverAsTheViewScrolls() {
    // Each line one word worth 74: "a", then texts found once each, then "a" found all
    // over.
    constexpr int kTexts = 100'000;
    std::string bytes = "a\r\n";
    for (int g = 1; g < kTexts; ++g) bytes.append("a").append(std::to_string(g)).append("\r\n");
    for (int r = kTexts; r < 2 * kTexts; ++r) bytes += "a\r\n";
    auto document = std::make_shared<const shell::SearchedDocument>(bytes, TextEncoding::Utf8, 0);
    shell::ValueRuns runs =
        shell::FindValueRunsIn(*document, BuildRuleTableFromBytes("a=74\r\n"), {74});
    // Every one of the 200000 lines is a run.
    QCOMPARE(runs.ranges.size(), std::size_t{2 * kTexts});
    auto groups =
        std::make_shared<const shell::ValueRunGroups>(std::vector<int32_t>{74}, document, runs);
    // "a" collects 100001 runs and each other line is a group of its own, which gives 100000
    // groups.
    QCOMPARE(groups->Count(), std::size_t{kTexts});
    ValueRunModel model;
    model.SetGroups(groups);
    // Only the first batch is handed over until the view asks for more.
    QCOMPARE(model.rowCount(), ValueRunModel::kBatch);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Scrolling to the bottom makes the view fetch more rows; QTRY waits for that.
    view.scrollToBottom();
    QTRY_VERIFY(model.rowCount() > ValueRunModel::kBatch);
    // Scrolling hands over more rows without giving the view the whole list.
    QVERIFY(model.rowCount() < kTexts);
    const QModelIndex first = model.index(0, 0);
    view.expand(first);
    // The runs under a group come in batches too; "a" has 100001 of them.
    QTRY_COMPARE(model.rowCount(first), ValueRunModel::kBatch);
    QCOMPARE(model.index(1, 0, first).data().toString(), QStringLiteral("100001:1"));
  }
};

// Drives the list under the find bar of a real document window through the shell fixture.
class ValueRunListTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellFixture> f;

  static QLineEdit* Field(TEditForm* w) { return w->FindBar1->findChild<QLineEdit*>("FindText"); }
  static QTreeView* List(TEditForm* w) { return w->FindBar1->findChild<QTreeView*>("ValueRuns"); }

  // Opens the bar, types the query, and waits until the search has finished.
  static void Find(TEditForm* w, const QString& text) {
    w->Find1->trigger();
    Field(w)->setText(text);
    QTRY_VERIFY(!w->FindBar1->Searching());
  }

  // Each row of the list: text, value, count.
  static QStringList Rows(QTreeView* list) {
    // Top-level rows only, with the cells of each joined by '|'.
    QStringList rows;
    const QAbstractItemModel* model = list->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }

  // The legend: each value as shown, with its colour.
  static QStringList Legend(TEditForm* w) {
    QStringList legend;
    for (QLabel* swatch : w->FindBar1->findChildren<QLabel*>("ValueLegend")) {
      // Swatches not visible within the bar are skipped, so only the current search's values are
      // listed.
      if (!swatch->isVisibleTo(w->FindBar1)) continue;
      legend << swatch->text() + QLatin1Char(' ') +
                    swatch->palette().color(QPalette::Window).name();
    }
    return legend;
  }

  // The expected legend entry: "= value", then the name of the colour FindBar gives that target
  // index.
  static QString Swatch(const QString& value, int target) {
    return QStringLiteral("= ") + value + QLatin1Char(' ') + FindBar::HighlightColor(target).name();
  }

 private slots:
  // Each test gets a fresh fixture with its frame started; cleanup destroys it.
  void init() {
    f = std::make_unique<ShellFixture>();
    f->StartFrame();
  }
  void cleanup() { f.reset(); }

  void theListGroupsTextsAndLeadsToEachRun() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat\nsat on a mat\nthe cat sat"));
    Find(w, QStringLiteral("=64"));
    QTreeView* list = List(w);
    QVERIFY(list->isVisible());
    QVERIFY(list->isEnabled());
    QCOMPARE(Rows(list), QStringList({"cat sat|64|2", "on a mat|64|1"}));
    QCOMPARE(Legend(w), QStringList{Swatch("64", 0)});
    // The list counts what the highlights show.
    QCOMPARE(w->FindBar1->Matches().size(), std::size_t{3});

    const QModelIndex catSat = list->model()->index(0, 0);
    list->expand(catSat);
    QTRY_COMPARE(list->model()->rowCount(catSat), 2);
    QCOMPARE(list->model()->index(0, 0, catSat).data().toString(), QStringLiteral("1:5"));
    const QModelIndex second = list->model()->index(1, 0, catSat);
    QCOMPARE(second.data().toString(), QStringLiteral("3:5"));
    list->scrollTo(second);
    // Scrolling first makes sure the row's rectangle is in the viewport before the click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    const QTextCursor selected = Caret(*w);
    QCOMPARE(selected.selectedText(), QStringLiteral("cat sat"));
    QCOMPARE(selected.selectionStart(), 25);
    // The clicked run is the third of the three matches.
    QCOMPARE(w->FindBar1->StatusText(), QStringLiteral("3 of 3"));

    // Searching for text has no list.
    Field(w)->setText(QStringLiteral("cat"));
    QTRY_VERIFY(!w->FindBar1->Searching());
    QVERIFY(!list->isVisible());
  }

  void severalValuesEachInTheirColour() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat\nsat on a mat\nthe cat sat"));
    Find(w, QStringLiteral("=64,33"));
    QCOMPARE(Legend(w), QStringList({Swatch("64", 0), Swatch("33", 1)}));
    QTreeView* list = List(w);
    // "the" is listed first because its first run is at 0, before "cat sat"; the targets follow
    // the query order, so 64 has target 0 and 33 has target 1.
    QCOMPARE(Rows(list), QStringList({"the|33|2", "cat sat|64|2", "on a mat|64|1"}));
    // A row's decoration is the highlight colour of its target.
    QCOMPARE(list->model()->index(0, 0).data(Qt::DecorationRole).value<QColor>(),
             FindBar::HighlightColor(1));
    QCOMPARE(list->model()->index(1, 0).data(Qt::DecorationRole).value<QColor>(),
             FindBar::HighlightColor(0));
  }

  // Each value search typed into the open bar shows its own values, not the last one's.
  void aSecondSearchShowsItsOwnLegend() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat\nsat on a mat\nthe cat sat"));
    Find(w, QStringLiteral("=64"));
    QCOMPARE(Legend(w), QStringList{Swatch("64", 0)});
    // Each query renumbers the targets from 0 in its own order, so 64 moves from target 1 back to
    // 0.
    const struct {
      const char* query;
      QStringList legend;
    } next[] = {
        {"=33", {Swatch("33", 0)}},
        {"=33,64", {Swatch("33", 0), Swatch("64", 1)}},
        {"=64", {Swatch("64", 0)}},
    };
    for (const auto& n : next) {
      Field(w)->setText(QLatin1String(n.query));
      QTRY_VERIFY(!w->FindBar1->Searching());
      QCOMPARE(Legend(w), n.legend);
    }
    // The rows too are the last search's only.
    QCOMPARE(Rows(List(w)), QStringList({"cat sat|64|2", "on a mat|64|1"}));
  }

  void equalsAloneShowsTheValueItUsed() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat\nsat on a mat\nthe cat sat"));
    QTextCursor c = Caret(*w);
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);  // "the"
    SetCaret(*w, c);
    // A lone "=" takes the value of the selection, "the", which is 33.
    Find(w, QStringLiteral("="));
    QCOMPARE(Legend(w), QStringList{Swatch("33", 0)});
    QCOMPARE(Rows(List(w)), QStringList{"the|33|2"});
  }

  void anEditLeavesNoRowLeadingAstray() {
    TEditForm* w = f->NewWith(QStringLiteral("the cat\nsat on a mat\nthe cat sat"));
    Find(w, QStringLiteral("=64"));
    QTreeView* list = List(w);
    MoveCaret(*w, QTextCursor::Start);
    // Typing shifts every run, so the rows found before would point at the wrong places.
    QTest::keyClicks(w->Editor, QStringLiteral("zz "));
    // Until the text is searched again its rows cannot be chosen.
    QVERIFY(!list->isEnabled());
    QTRY_VERIFY(!w->FindBar1->Searching());
    QVERIFY(list->isEnabled());
    const QModelIndex first = list->model()->index(0, 0);
    list->expand(first);
    QTRY_COMPARE(list->model()->rowCount(first), 2);
    // The three inserted characters move "cat" from column 5 to column 8.
    QCOMPARE(list->model()->index(0, 0, first).data().toString(), QStringLiteral("1:8"));
  }
};

// The QApplication must exist before either suite builds widgets; both suites run under one
// RunSuites call.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ValueRunGroupsTest groups;
  ValueRunListTest list;
  return RunSuites(argc, argv, {&groups, &list});
}

#include "value_run_list_tests.moc"
