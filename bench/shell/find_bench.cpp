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
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "window_bench.h"
#include "find/FindBar.h"
#include "find/FindRunner.h"
#include "document/Document.h"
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

// A document window with its find bar open, and the steps of a search in it.
struct FindWindow {
  TEditForm* window = nullptr;
  QLineEdit* field = nullptr;

  void Open(TEditForm* w) {
    window = w;
    window->Find1->trigger();
    field = window->FindBar1->findChild<QLineEdit*>(QStringLiteral("FindText"));
    QCoreApplication::processEvents();
  }

  // An empty bar, the caret at the start, nothing searching.
  void Reset() {
    field->clear();
    QTextCursor c(window->Editor->document());
    window->Editor->setTextCursor(c);
    WaitIdle();
  }

  // Runs the event loop until the bar has its matches, without polling (the search has
  // the processor). A timer ticking every millisecond measures the longest time the
  // interface thread was kept from its events, into blockedMs.
  // busyCpuMs, when given, takes the longest processor time the interface thread spent
  // between two ticks: the same slices without the time other programs held the processor.
  void WaitIdle(double* blockedMs = nullptr, double* busyCpuMs = nullptr) {
    if (!window->FindBar1->Searching()) return;
    QEventLoop loop;
    QObject::connect(window->FindBar1, &tally::shell::FindBar::MatchesReady, &loop, [&] {
      if (!window->FindBar1->Searching()) loop.quit();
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

struct Shell : tally::bench::GeneratedDocumentWindow, FindWindow {
  Shell() : GeneratedDocumentWindow(kDocumentBytes) { Open(document); }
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
  double filledMs = 0, fillCpuMs = 0, worstBlockedMs = 0, worstBusyCpuMs = 0, worstStepMs = 0,
         worstStepCpuMs = 0;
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
    texts = list->Model()->Groups()->Count();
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
    const tally::shell::ValueRunGroups& groups = *list->Model()->Groups();
    for (int g = 0; g < view->model()->rowCount(); ++g)
      if (groups.Runs(g).size() > groups.Runs(largest).size()) largest = g;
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

// Resident memory of the process in MB: now, and at its peak since ResetPeakMemory.
double MemoryMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field)) return std::stod(line.substr(std::strlen(field))) / 1024;
  return 0;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A generated document opened in the frame beside the 9 MB one, its find bar open.
FindWindow OpenFindWindow(const QString& name, const std::string& bytes) {
  const QString path = shell->dir.filePath(name);
  tally::bench::WriteFile(path, bytes);
  shell->dialogs.AnswerFile(path);
  shell->frame->Open1->trigger();
  for (TEditForm* w : shell->frame->DocumentWindows())
    if (w->FileName().endsWith(name)) {
      FindWindow found;
      found.Open(w);
      return found;
    }
  qFatal("%s did not open", qPrintable(name));
}

// A value typed and Enter pressed in window: the time until every run is found, the list
// holds its groups and the first run is selected, with the longest time the interface
// thread was kept from its events and how far the process's memory rose above what it
// held before; and the search alone, as its thread runs it, timed apart.
void FindInWindow(benchmark::State& state, FindWindow& window, const QString& query) {
  double worstBlockedMs = 0, peakRiseMb = 0, searchMs = 0, searchCpuMs = 0;
  std::size_t runs = 0, texts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.Reset();
    const double before = MemoryMb("VmRSS:");
    ResetPeakMemory();
    state.ResumeTiming();
    const auto start = Clock::now();
    window.field->setText(query);
    window.PressEnter();
    double blockedMs = MsSince(start);
    window.WaitIdle(&blockedMs);
    state.PauseTiming();
    peakRiseMb = std::max(peakRiseMb, MemoryMb("VmHWM:") - before);
    worstBlockedMs = std::max(worstBlockedMs, blockedMs);
    runs = window.window->FindBar1->Matches().size();
    const tally::shell::ValueRunGroups* groups =
        window.window->FindBar1->RunList()->Model()->Groups();
    texts = groups ? groups->Count() : 0;
    if (runs == 0 || !window.window->Editor->textCursor().hasSelection())
      state.SkipWithError("no run selected");
    state.ResumeTiming();
  }
  // The search as the runner's thread makes it: runs, their places and their groups.
  tally::shell::FindInput input;
  input.bytes = window.window->Doc().Bytes();
  input.encoding = window.window->Doc().Encoding();
  input.query = tally::shell::ParseFindQuery(query);
  input.table = tally::LoadRuleTable();
  const std::atomic<bool> never(false);
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    const double startCpu = ThreadCpuMs();
    const tally::shell::FindOutcome outcome = tally::shell::FindAll(input, never);
    searchMs = i == 0 ? MsSince(start) : std::min(searchMs, MsSince(start));
    searchCpuMs =
        i == 0 ? ThreadCpuMs() - startCpu : std::min(searchCpuMs, ThreadCpuMs() - startCpu);
    if (outcome.matches.size() != runs) state.SkipWithError("the search alone found other runs");
  }
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["texts"] = static_cast<double>(texts);
  state.counters["max_blocked_ms"] = worstBlockedMs;
  state.counters["peak_rise_mb"] = peakRiseMb;
  state.counters["search_ms"] = searchMs;
  state.counters["search_cpu_ms"] = searchCpuMs;
}

// "=64" over a book on one line (the 9 MB document's kind of text, 1.1 MB, its line
// breaks made spaces): positions are counted as the walk goes, so one line costs what
// the same words on many lines cost. Target: under 0.2 s.
void BM_FindValueOneLongLine(benchmark::State& state) {
  static FindWindow window = [] {
    std::string text = tally::bench::EnglishLikeText(1'100'000);
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      line += text[i] == '\n' ? ' ' : text[i];
    }
    return OpenFindWindow(QStringLiteral("one-line.txt"), line);
  }();
  FindInWindow(state, window, QStringLiteral("=64"));
}
BENCHMARK(BM_FindValueOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// "=1000" over 2 MB of "a" and "b" (1 and 2 under the default rules): a run from two
// starts in three, of some 700 words each, nearly all different; the runs are kept as
// their words' ranges and a text is made only when shown. Targets: under 1 s, the
// memory's peak under 200 MB.
void BM_FindValueLongRuns(benchmark::State& state) {
  static FindWindow window =
      OpenFindWindow(QStringLiteral("ab.txt"), tally::bench::RandomAbText(2'000'000));
  FindInWindow(state, window, QStringLiteral("=1000"));
}
BENCHMARK(BM_FindValueLongRuns)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tally::bench::RunWindowBenchmarks(argc, argv, shell); }
