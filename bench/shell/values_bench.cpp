// Where the user waits on the views of values: an 18 MB document in a real window
// (offscreen, or on an X server through bench/xcb.sh) with eight tables shown beside "rules.txt", the line-values margin and the
// status bar on. Each step runs until every view is updated and painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "window_bench.h"
#include "values/FrameValues.h"
#include "values/LineValuesMargin.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "bench_data.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "tally/rule_table.h"

namespace {

using tally::shell::TEditForm;
using tally::shell::TFrameForm;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDocumentBytes = 18'000'000;
constexpr int kTables = 8;

std::string ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return f.readAll().toStdString();
}

struct Shell {
  QTemporaryDir dir;
  tally::platform::ScriptedDialogs dialogs;
  tally::platform::TApplication application{dialogs};
  TFrameForm* frame = nullptr;
  TEditForm* document = nullptr;
  QStringList tables;
  std::vector<std::string> tableBytes;

  Shell() {
    QDir::setCurrent(dir.path());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString folder = dir.filePath(QStringLiteral("data/tallymaker/tables"));
    QDir().mkpath(folder);
    // Eight of the shipped tables.
    const QDir shipped(QStringLiteral(TALLYMAKER_SOURCE_DIR "/examples/rules"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
      if (tables.size() == kTables) break;
      tables << QDir(folder).filePath(name);
      tableBytes.push_back(ReadFile(shipped.filePath(name)));
      tally::bench::WriteFile(tables.back(), tableBytes.back());
    }
    application.ExeName = dir.filePath(QStringLiteral("tallymaker"));
    document = tally::bench::OpenGeneratedDocument(dir.path(), kDocumentBytes, dialogs, frame);
    dialogs.AnswerTables(std::vector<bool>(static_cast<std::size_t>(tables.size()), true));
    document->Tables1->trigger();
    document->Linevalues1->trigger();
    frame->Values1->trigger();
    Settle();
    frame->Values().Feed().FinishPending();
  }
  ~Shell() { delete frame; }

  // Until the views have taken every change and are painted.
  void Settle() {
    QCoreApplication::processEvents();
    document->Editor->viewport()->repaint();
    document->Margin()->repaint();
    frame->Values().Panel()->repaint();
    frame->statusBar()->repaint();
  }

  // Every table's file changes its bytes, not its values: every cached line value goes stale.
  void TouchTables() {
    static bool extra = false;
    extra = !extra;
    const std::string end = extra ? "\r\n" : "";
    tally::bench::WriteFile(QStringLiteral("rules.txt"), std::string(tally::DefaultRulesText()) + end);
    for (int i = 0; i < tables.size(); ++i)
      tally::bench::WriteFile(tables[i], tableBytes[static_cast<std::size_t>(i)] + end);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(document->Editor, &press);
  }

  bool PanelIsValued() const {
    const auto& rows = frame->Values().Panel()->Rows();
    return rows.size() == static_cast<std::size_t>(kTables + 1) &&
           rows.front().selection != QStringLiteral("...");
  }
};

Shell* shell = nullptr;

void MoveToMiddle() {
  QTextCursor c = shell->document->Editor->textCursor();
  QTextDocument* doc = shell->document->Editor->document();
  c.setPosition(doc->findBlockByNumber(doc->blockCount() / 2).position() + 3);
  shell->document->Editor->setTextCursor(c);
  shell->document->Editor->centerCursor();
  shell->Settle();
}

void BM_CaretMoveWithTables(benchmark::State& state) {
  MoveToMiddle();
  int step = 0;
  for (auto _ : state) {
    shell->Key(++step % 2 ? Qt::Key_Right : Qt::Key_Left);
    shell->Settle();
  }
  if (!shell->PanelIsValued()) state.SkipWithError("panel not valued");
}
BENCHMARK(BM_CaretMoveWithTables)->Unit(benchmark::kMillisecond);

void BM_TypeCharWithTables(benchmark::State& state) {
  MoveToMiddle();
  for (auto _ : state) {
    shell->Key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    shell->Settle();
  }
  if (!shell->PanelIsValued()) state.SkipWithError("panel not valued");
}
BENCHMARK(BM_TypeCharWithTables)->Unit(benchmark::kMillisecond);

// Values not yet cached: every table changed before each run. The panel shows what it
// can at once and the rest as pending; fill_ms is the time until every value is there,
// which the user does not wait for.
void BM_SelectAllWithTables(benchmark::State& state) {
  double fillMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MoveToMiddle();
    shell->TouchTables();
    state.ResumeTiming();
    shell->document->Selectall1->trigger();
    shell->Settle();
    state.PauseTiming();
    const auto start = Clock::now();
    shell->frame->Values().Feed().FinishPending();
    fillMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["fill_ms"] = fillMs / static_cast<double>(state.iterations());
  // Every table's line values are cached now: the memory they hold, "rules.txt" and the
  // line word counts of the status bar each counted as one more table.
  const auto& values = shell->document->Doc().Values();
  state.counters["bytes_per_line_per_table"] =
      static_cast<double>(values.MemoryBytes()) /
      (static_cast<double>(values.LineCount()) * (kTables + 2));
  state.counters["lines"] = static_cast<double>(values.LineCount());
}
BENCHMARK(BM_SelectAllWithTables)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return tally::bench::RunWindowBenchmarks(argc, argv, shell); }
