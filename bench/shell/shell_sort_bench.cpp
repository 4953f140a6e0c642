// Sort selection over 200,000 lines of English-like text: from the command to the window
// painted with the sorted text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <string_view>

#include "MDIEdit.h"
#include "MDIFrame.h"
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

void BM_SortLines(benchmark::State& state) {
  const QString text = SortInput();
  if (text.count(QLatin1Char('\n')) != kLines) state.SkipWithError("too few lines generated");
  for (auto _ : state) {
    state.PauseTiming();
    auto* window = new TEditForm(FrameForm);
    window->Editor->LoadText(text);
    QCoreApplication::processEvents();
    window->Editor->viewport()->repaint();
    state.ResumeTiming();

    window->Sortselection1Click(nullptr);
    QCoreApplication::processEvents();
    window->Editor->viewport()->repaint();

    state.PauseTiming();
    if (window->Editor->document()->blockCount() != kLines + 1 || !window->Editor->Modified())
      state.SkipWithError("the text was not sorted");
    window->Editor->SetModified(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
