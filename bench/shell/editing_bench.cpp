// Where the user waits while editing an 18 MB document of about 200,000 lines in a real
// window, with the default rules: Ctrl+A until the caption shows the selection's value,
// Shift+Up with everything selected, and a character typed at the start, the middle and
// the end. Each step runs until the caption is valued and the window painted. On an X
// server (bench/xcb.sh) every change of selection also offers the X primary selection.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <limits>

#include "window_bench.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"

namespace {

using tally::shell::TEditForm;
using tally::shell::TFrameForm;

constexpr std::size_t kDocumentBytes = 18'000'000;

struct Shell : tally::bench::GeneratedDocumentWindow {
  Shell() : GeneratedDocumentWindow(kDocumentBytes) {
    document->Editor->setFocus();
    Settle();
  }

  void Settle() {
    QCoreApplication::processEvents();
    document->Editor->viewport()->repaint();
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(document->Editor, &press);
  }

  void PlaceCaret(int position) {
    QTextCursor c(document->Editor->document());
    c.setPosition(position);
    document->Editor->setTextCursor(c);
    Settle();
  }

  // Until the caption shows a value for the selection other than the caption before (at
  // most ten seconds), then painted; false when it never did.
  bool SettleValued(const QString& before) {
    const QDeadlineTimer deadline(10'000);
    while (!CaptionIsValued() || document->windowTitle() == before) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    Settle();
    return true;
  }

  bool CaptionIsValued() const {
    const QString caption = document->windowTitle();
    return caption.contains(QStringLiteral("[Selected text: ")) &&
           !caption.endsWith(QStringLiteral(": 0]"));
  }
};

Shell* shell = nullptr;

void BM_SelectAllKey(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    shell->PlaceCaret(0);
    const QString before = shell->document->windowTitle();
    state.ResumeTiming();
    shell->Key(Qt::Key_A, Qt::ControlModifier);
    if (!shell->SettleValued(before)) {
      state.SkipWithError(qPrintable(before));
      break;
    }
  }
  state.counters["lines"] = shell->document->Editor->document()->blockCount();
}
BENCHMARK(BM_SelectAllKey)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ShiftUpAllSelected(benchmark::State& state) {
  TEditForm* w = shell->document;
  for (auto _ : state) {
    state.PauseTiming();
    shell->PlaceCaret(0);
    w->Editor->selectAll();
    shell->Settle();
    const QString before = w->windowTitle();
    state.ResumeTiming();
    shell->Key(Qt::Key_Up, Qt::ShiftModifier);
    if (!shell->SettleValued(before)) {
      state.SkipWithError(qPrintable(before));
      break;
    }
  }
}
BENCHMARK(BM_ShiftUpAllSelected)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// range(0): where the character goes, 0 the start, 1 the middle, 2 the end of the text.
// The document is beyond the text limit, where typing is refused: the limit is raised for
// this benchmark, which measures what a typed character costs.
void BM_TypeCharLarge(benchmark::State& state) {
  TEditForm* w = shell->document;
  w->Editor->SetTextLimit(std::numeric_limits<int>::max());
  QTextDocument* doc = w->Editor->document();
  const int length = w->Editor->TextLength();
  const int position = state.range(0) == 0   ? 0
                       : state.range(0) == 1 ? doc->findBlockByNumber(doc->blockCount() / 2).position() + 3
                                             : length;
  for (auto _ : state) {
    state.PauseTiming();
    shell->PlaceCaret(position);
    state.ResumeTiming();
    shell->Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    shell->Settle();
    state.PauseTiming();
    if (w->Editor->TextLength() != length + 1) {
      state.SkipWithError("the character was not typed");
      break;
    }
    w->Editor->undo();
    shell->Settle();
    state.ResumeTiming();
  }
  w->Editor->SetTextLimit(tally::platform::kTextLimit);
  static const char* const kWhere[] = {"start", "middle", "end"};
  state.SetLabel(kWhere[state.range(0)]);
}
BENCHMARK(BM_TypeCharLarge)->DenseRange(0, 2)->ArgName("at")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tally::bench::RunWindowBenchmarks(argc, argv, shell); }
