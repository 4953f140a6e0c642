// Sort selection over 200,000 lines of English-like text: from the command to the window
// painted with the sorted text. The floor is Qt's text document taking in the same lines
// (BM_TakeInText); Sort selection also gives its ratio to that floor, measured in its run,
// and replace_ms, the part of it that replacing the text with the sorted one takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTextDocument>
#include <ctime>
#include <memory>
#include <string_view>

#include "document/Document.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "window/TextReplacement.h"
#include "bench_data.h"

namespace {

using tally::shell::FrameForm;
using tally::shell::TEditForm;

constexpr int kLines = 200'000;

QString SortInput() {
  const std::string text = tally::bench::EnglishLikeText(std::size_t{kLines} * 90);
  QString lines;
  int count = 0;
  std::string_view rest(text);
  while (count < kLines) {
    const auto end = rest.find("\r\n");
    if (end == std::string_view::npos) break;
    lines += QString::fromLatin1(rest.data(), static_cast<qsizetype>(end));
    lines += QLatin1Char('\n');
    rest.remove_prefix(end + 2);
    ++count;
  }
  return lines;
}

// Milliseconds of the clock; the process's processor time tells more than the wall when
// the machine is shared.
double NowMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Times {
  double wallMs = 0;
  double cpuMs = 0;
};

template <class Step>
Times Measure(Step&& step) {
  const double wall = NowMs(CLOCK_MONOTONIC);
  const double cpu = NowMs(CLOCK_PROCESS_CPUTIME_ID);
  step();
  return {NowMs(CLOCK_MONOTONIC) - wall, NowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

// A bare text document given the lines as its whole text.
Times TakeIn(const QString& text) {
  auto doc = std::make_unique<QTextDocument>();
  const Times times = Measure([&] { doc->setPlainText(text); });
  if (doc->blockCount() != kLines + 1) qFatal("the lines were not taken in");
  return times;
}

void BM_TakeInText(benchmark::State& state) {
  const QString text = SortInput();
  for (auto _ : state) state.SetIterationTime(TakeIn(text).wallMs / 1000);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
}
BENCHMARK(BM_TakeInText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_SortLines(benchmark::State& state) {
  const QString text = SortInput();
  if (text.count(QLatin1Char('\n')) != kLines) state.SkipWithError("too few lines generated");
  Times sort;
  Times takeIn;
  Times replace;
  for (auto _ : state) {
    state.PauseTiming();
    auto* window = new TEditForm(FrameForm);
    window->Doc().Load(text.toStdString());
    QCoreApplication::processEvents();
    window->Editor->viewport()->repaint();
    state.ResumeTiming();

    const Times one = Measure([&] {
      window->Sortselection1Click(nullptr);
      QCoreApplication::processEvents();
      window->Editor->viewport()->repaint();
    });
    sort.wallMs += one.wallMs;
    sort.cpuMs += one.cpuMs;

    state.PauseTiming();
    if (window->Editor->document()->blockCount() != kLines + 1 || !window->Doc().Modified())
      state.SkipWithError("the text was not sorted");
    const QString sorted = window->Editor->RawText();
    // One undo gives the text back as it was.
    window->Editor->undo();
    if (window->Editor->RawText() != QString(text).replace(QLatin1Char('\n'), QChar::ParagraphSeparator))
      state.SkipWithError("one undo did not give the text back");
    const Times replacing =
        Measure([&] { tally::shell::ReplaceWholeText(*window->Editor->document(), sorted); });
    replace.wallMs += replacing.wallMs;
    replace.cpuMs += replacing.cpuMs;
    const Times floor = TakeIn(text);
    takeIn.wallMs += floor.wallMs;
    takeIn.cpuMs += floor.cpuMs;
    window->Doc().SetModified(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
  const auto n = static_cast<double>(state.iterations());
  state.counters["take_in_ms"] = takeIn.wallMs / n;
  state.counters["replace_ms"] = replace.wallMs / n;
  state.counters["ratio"] = sort.wallMs / takeIn.wallMs;
  state.counters["cpu_ratio"] = sort.cpuMs / takeIn.cpuMs;
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
