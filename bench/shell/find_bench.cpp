// Finding in a 9 MB document in a real window (offscreen), with the default rules: a value
// search from Enter to every run found and the first one selected, with the longest time
// the interface thread was kept from its events; a text search for a common word; and a
// key typed while a value search runs; the results list of a value search, filled and then
// scrolled through.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "window_bench.h"
#include "find/FindBar.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "find/ValueRunList.h"
#include "bench_data.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "tally/rule_table.h"

namespace {

using tally::shell::TEditForm;
using tally::shell::TFrameForm;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDocumentBytes = 9'000'000;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
// The processor time of the calling thread, and of all the program's threads.
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

struct Shell : tally::bench::GeneratedDocumentWindow {
  QLineEdit* field = nullptr;

  Shell() : GeneratedDocumentWindow(kDocumentBytes) {
    document->Find1->trigger();
    field = document->FindBar1->findChild<QLineEdit*>(QStringLiteral("FindText"));
    QCoreApplication::processEvents();
  }

  // An empty bar, the caret at the start, nothing searching.
  void Reset() {
    field->clear();
    QTextCursor c(document->Editor->document());
    document->Editor->setTextCursor(c);
    WaitIdle();
  }

  // Runs the event loop until the bar has its matches, without polling (the search has
  // the processor). A timer ticking every millisecond measures the longest time the
  // interface thread was kept from its events, into blockedMs.
  // busyCpuMs, when given, takes the longest processor time the interface thread spent
  // between two ticks: the same slices without the time other programs held the processor.
  void WaitIdle(double* blockedMs = nullptr, double* busyCpuMs = nullptr) {
    if (!document->FindBar1->Searching()) return;
    QEventLoop loop;
    QObject::connect(document->FindBar1, &tally::shell::FindBar::MatchesReady, &loop, [&] {
      if (!document->FindBar1->Searching()) loop.quit();
    });
    QTimer tick;
    tick.setInterval(1);
    auto last = Clock::now();
    double lastCpu = ThreadCpuMs();
    auto measure = [&] {
      if (blockedMs) *blockedMs = std::max(*blockedMs, MsSince(last));
      if (busyCpuMs) *busyCpuMs = std::max(*busyCpuMs, ThreadCpuMs() - lastCpu);
      last = Clock::now();
      lastCpu = ThreadCpuMs();
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, measure);
    tick.start();
    loop.exec();
    // The turn that delivered the matches and selected the first run.
    measure();
  }

  void PressEnter() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
  }
};

Shell* shell = nullptr;

void BM_FindValueAll(benchmark::State& state) {
  TEditForm* w = shell->document;
  double worstBlockedMs = 0, worstBusyCpuMs = 0;
  double startMs = 0;
  std::size_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    shell->Reset();
    state.ResumeTiming();
    auto step = Clock::now();
    shell->field->setText(QStringLiteral("=64"));
    shell->PressEnter();
    double blockedMs = MsSince(step);
    startMs = std::max(startMs, blockedMs);
    double busyCpuMs = 0;
    shell->WaitIdle(&blockedMs, &busyCpuMs);
    worstBusyCpuMs = std::max(worstBusyCpuMs, busyCpuMs);
    state.PauseTiming();
    worstBlockedMs = std::max(worstBlockedMs, blockedMs);
    runs = w->FindBar1->Matches().size();
    if (runs == 0 || !w->Editor->textCursor().hasSelection())
      state.SkipWithError("no run selected");
    state.ResumeTiming();
  }
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["max_blocked_ms"] = worstBlockedMs;
  state.counters["max_busy_cpu_ms"] = worstBusyCpuMs;
  state.counters["start_ms"] = startMs;
}
BENCHMARK(BM_FindValueAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FindTextAll(benchmark::State& state) {
  TEditForm* w = shell->document;
  std::size_t matches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    shell->Reset();
    state.ResumeTiming();
    shell->field->setText(QStringLiteral("the"));
    shell->WaitIdle();
    matches = w->FindBar1->Matches().size();
  }
  if (matches == 0) state.SkipWithError("nothing found");
  state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_FindTextAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_TypeWhileFinding(benchmark::State& state) {
  TEditForm* w = shell->document;
  for (auto _ : state) {
    state.PauseTiming();
    shell->Reset();
    shell->field->setText(QStringLiteral("=64"));
    if (!w->FindBar1->Searching()) state.SkipWithError("no search running");
    state.ResumeTiming();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(w->Editor, &press);
    state.PauseTiming();
    if (!w->FindBar1->Searching()) state.SkipWithError("the search stopped");
    w->Editor->undo();
    shell->WaitIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeWhileFinding)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A value typed into the bar: the time until the results list holds its rows, and the
// longest the interface thread was kept from its events meanwhile; then the list in use:
// scrolled to its end batch after batch, its largest text opened and scrolled, each step
// one turn of the event loop, timed alone.
// "=74", and values enough for more than 100,000 runs.
const QString kListQueries[] = {QStringLiteral("=74"), QStringLiteral("=74,64,26,100,33")};

void BM_FindValueList(benchmark::State& state) {
  TEditForm* w = shell->document;
  tally::shell::ValueRunList* list = w->FindBar1->RunList();
  QTreeView* view = list->View();
  // The first search after the document opened also meets the window's own work left for
  // later (BM_FindValueAll, run before, includes it); the list is measured without it.
  shell->Reset();
  shell->field->setText(kListQueries[state.range(0)]);
  shell->WaitIdle();
  double filledMs = 0, fillCpuMs = 0, worstBlockedMs = 0, worstBusyCpuMs = 0, worstStepMs = 0, worstStepCpuMs = 0;
  std::size_t runs = 0, texts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    shell->Reset();
    state.ResumeTiming();
    const auto start = Clock::now();
    const double startCpu = ThreadCpuMs();
    const double startAllCpu = ProcessCpuMs();
    shell->field->setText(kListQueries[state.range(0)]);
    double blockedMs = MsSince(start);
    double busyCpuMs = ThreadCpuMs() - startCpu;
    shell->WaitIdle(&blockedMs, &busyCpuMs);
    filledMs = std::max(filledMs, MsSince(start));
    // What filling costs on an idle machine is no more than this.
    fillCpuMs = std::max(fillCpuMs, ProcessCpuMs() - startAllCpu);
    state.PauseTiming();
    worstBlockedMs = std::max(worstBlockedMs, blockedMs);
    worstBusyCpuMs = std::max(worstBusyCpuMs, busyCpuMs);
    if (!view->isVisible() || !view->isEnabled() || view->model()->rowCount() == 0)
      state.SkipWithError("no list");
    runs = w->FindBar1->Matches().size();
    texts = list->Model()->Groups()->groups.size();
    auto step = [&](auto&& action) {
      const auto at = Clock::now();
      const double atCpu = ThreadCpuMs();
      action();
      QCoreApplication::processEvents();
      worstStepMs = std::max(worstStepMs, MsSince(at));
      worstStepCpuMs = std::max(worstStepCpuMs, ThreadCpuMs() - atCpu);
    };
    step([] {});  // the first layout and paint of the rows
    for (int i = 0; i < 40; ++i)
      step([&] { view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); });
    int largest = 0;
    const auto& groups = list->Model()->Groups()->groups;
    for (int g = 0; g < view->model()->rowCount(); ++g)
      if (groups[g].runs.size() > groups[largest].runs.size()) largest = g;
    step([&] {
      view->scrollTo(view->model()->index(largest, 0));
      view->expand(view->model()->index(largest, 0));
    });
    for (int i = 0; i < 10; ++i)
      step([&] { view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); });
    state.ResumeTiming();
  }
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["texts"] = static_cast<double>(texts);
  state.counters["filled_ms"] = filledMs;
  state.counters["fill_cpu_ms"] = fillCpuMs;
  state.counters["max_blocked_ms"] = worstBlockedMs;
  state.counters["max_busy_cpu_ms"] = worstBusyCpuMs;
  state.counters["max_list_step_ms"] = worstStepMs;
  state.counters["max_list_step_cpu_ms"] = worstStepCpuMs;
}
BENCHMARK(BM_FindValueList)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tally::bench::RunWindowBenchmarks(argc, argv, shell); }
