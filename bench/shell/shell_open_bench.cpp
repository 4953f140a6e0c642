// A 9 MB document: from File, Open to the window shown with its text, and closing it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <random>
#include <string>

#include "window_bench.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"

namespace {

using tally::shell::TEditForm;
using tally::shell::TFrameForm;

constexpr std::size_t kDocumentBytes = 9'000'000;

// Lines of words of 2 to 9 letters, 40 to 100 characters long, ending in CR LF. With
// accented letters the bytes are not UTF-8 and the document reads as Windows-1252.
std::string MakeDocument(bool accented) {
  // A fixed seed gives the same bytes on every run, so timings of different runs open the same
  // document.
  std::mt19937 random(20240611);
  std::string text;
  // The loop can pass kDocumentBytes by at most one word and its line end, which the extra 128
  // bytes cover.
  text.reserve(kDocumentBytes + 128);
  std::size_t lineStart = 0;
  std::size_t lineLength = 70;
  while (text.size() < kDocumentBytes) {
    // `random() % 8` is 0 to 7, so a word has 2 to 9 letters.
    const int letters = 2 + static_cast<int>(random() % 8);
    for (int i = 0; i < letters; ++i) {
      const unsigned pick = random() % 27;
      // Pick 26 is é only with accents; otherwise `pick % 26` makes it 'a', so 'a' comes about
      // twice as often as other letters.
      text += (accented && pick == 26) ? '\xe9' : static_cast<char>('a' + pick % 26);
    }
    // A line ends at the first word that brings it to lineLength or more, so it can run up to a
    // word and a space past it.
    if (text.size() - lineStart >= lineLength) {
      text += "\r\n";
      lineStart = text.size();
      // `random() % 61` is 0 to 60, giving the next line a target of 40 to 100 characters.
      lineLength = 40 + random() % 61;
    } else {
      text += ' ';
    }
  }
  return text;
}

struct Shell {
  QTemporaryDir dir;
  tally::platform::ScriptedDialogs dialogs;
  tally::platform::TApplication application{dialogs};
  TFrameForm* frame = nullptr;
  QString paths[2];

  Shell() {
    QDir::setCurrent(dir.path());
    application.ExeName = dir.filePath(QStringLiteral("tallymaker"));
    for (int accented = 0; accented < 2; ++accented) {
      // Index 0 is the UTF-8 file and 1 the Windows-1252 one, matching the benchmarks' Arg and
      // label.
      paths[accented] = dir.filePath(accented ? QStringLiteral("1252.txt") : QStringLiteral("utf8.txt"));
      QFile f(paths[accented]);
      f.open(QIODevice::WriteOnly);
      const std::string text = MakeDocument(accented != 0);
      f.write(text.data(), static_cast<qint64>(text.size()));
    }
    frame = new TFrameForm();
    frame->resize(1024, 768);
    frame->show();
    QCoreApplication::processEvents();
  }
  ~Shell() { delete frame; }

  // File, Open with the chosen file, until the window is painted with its text.
  TEditForm* Open(const QString& path) {
    dialogs.AnswerFile(path);
    frame->Open1->trigger();
    // Only one document is open at a time, since each benchmark closes its window before the next
    // Open.
    auto* window = frame->DocumentWindows().value(0);
    QCoreApplication::processEvents();
    // repaint paints at once, so painting the text falls inside the timed step.
    window->Editor->viewport()->repaint();
    return window;
  }

  void Close(TEditForm* window) {
    window->close();
    // Deferred deletions are delivered here, so what closing scheduled is destroyed within the
    // measured close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
};

Shell* shell = nullptr;

void BM_Open(benchmark::State& state) {
  const QString path = shell->paths[state.range(0)];
  for (auto _ : state) {
    TEditForm* window = shell->Open(path);
    state.PauseTiming();
    // Far fewer characters than the bytes written means the document did not load.
    if (window->Editor->TextLength() < 8'000'000) state.SkipWithError("document not loaded");
    shell->Close(window);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDocumentBytes);
  state.SetLabel(state.range(0) ? "Windows-1252" : "UTF-8");
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Close(benchmark::State& state) {
  const QString path = shell->paths[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    // Opening is paused, so only closing is timed.
    TEditForm* window = shell->Open(path);
    state.ResumeTiming();
    shell->Close(window);
  }
  state.SetLabel(state.range(0) ? "Windows-1252" : "UTF-8");
}
BENCHMARK(BM_Close)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return tally::bench::RunWindowBenchmarks(argc, argv, shell); }
