// Where the user waits on the enumeration of a 9 MB document in a real window (offscreen),
// with the default rules: the caption after Select all and after a selection grows by one
// line, a key typed, and Calculate and Search for numeric from the command to the result window shown.
// The report commands are also given as a ratio to opening the same "results.txt" with
// OpenFile in a new window, the least a report window can cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <chrono>
#include <string>

#include "window_bench.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "bench_data.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "tally/collation.h"
#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"
#include "engine_testing.h"

namespace {

using tally::shell::TEditForm;
using tally::shell::TFrameForm;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDocumentBytes = 9'000'000;

void ProcessDeletions() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Until the window has been painted with its text.
void Show(TEditForm* window) {
  QCoreApplication::processEvents();
  window->Editor->viewport()->repaint();
}

struct Shell : tally::bench::GeneratedDocumentWindow {
  Shell() : GeneratedDocumentWindow(kDocumentBytes) {
    Show(document);
  }

  void Collapse() {
    QTextCursor c = document->Editor->textCursor();
    c.clearSelection();
    document->Editor->setTextCursor(c);
  }

  // Rules with the same values in other bytes: every cached line value goes stale. A
  // character typed at the end and taken back: no copy of the text is kept either.
  void TouchRules() {
    static bool extra = false;
    extra = !extra;
    std::string rules(tally::DefaultRulesText());
    if (extra) rules += "\r\n";
    tally::bench::WriteFile(QStringLiteral("rules.txt"), rules);
    QTextCursor end(document->Editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("x"));
    end.deletePreviousChar();
  }

  void CloseResults() {
    for (QWidget* w : document->Owned().Windows()) w->close();
    ProcessDeletions();
  }

  // A new window with "results.txt" opened the way File, Open does it, until shown.
  double OpenResultsMs() {
    const auto start = Clock::now();
    auto* window = new TEditForm(frame);
    window->OpenFile(QStringLiteral("results.txt"));
    Show(window);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    window->close();
    ProcessDeletions();
    return ms;
  }
};

Shell* shell = nullptr;

bool CaptionIsValued(const TEditForm* w) {
  return w->windowTitle().startsWith(QStringLiteral("english.txt [Selected text: ")) &&
         !w->windowTitle().endsWith(QStringLiteral(": 0]"));
}

// range(0): 1 when the rules file changed before each run, so that no line value is cached.
void BM_SelectAllCaption(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  TEditForm* w = shell->document;
  for (auto _ : state) {
    state.PauseTiming();
    shell->Collapse();
    if (cold) shell->TouchRules();
    state.ResumeTiming();
    w->Editor->selectAll();
    state.PauseTiming();
    if (!CaptionIsValued(w)) state.SkipWithError(qPrintable(w->windowTitle()));
    state.ResumeTiming();
  }
  state.SetLabel(cold ? "rules changed before each" : "line values cached");
}
BENCHMARK(BM_SelectAllCaption)->Arg(1)->Arg(0)->ArgName("cold")->Unit(benchmark::kMillisecond);

// Shift+Down at the moving end of a selection that holds the whole document but its first
// and last few lines, both ends in the middle of a line.
void BM_ExtendSelectionCaption(benchmark::State& state) {
  TEditForm* w = shell->document;
  QTextDocument* doc = w->Editor->document();
  QTextCursor start(doc);
  start.setPosition(doc->findBlockByNumber(3).position() + 5);
  start.setPosition(doc->findBlockByNumber(doc->blockCount() - 5).position() + 5,
                    QTextCursor::KeepAnchor);
  for (auto _ : state) {
    state.PauseTiming();
    w->Editor->setTextCursor(start);
    state.ResumeTiming();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(w->Editor, &press);
  }
  if (!CaptionIsValued(w) || w->Editor->textCursor().position() == start.position())
    state.SkipWithError(qPrintable(w->windowTitle()));
}
BENCHMARK(BM_ExtendSelectionCaption)->Unit(benchmark::kMillisecond);

// A key typed in the middle of the document until the window is repainted: a letter, or
// Return, which adds a line. After a Select all, so that every line's value is cached and
// the document's lines, kept as the engine's bytes, follow each key.
void BM_TypeCharValued(benchmark::State& state) {
  const bool newLine = state.range(0) != 0;
  TEditForm* w = shell->document;
  w->Editor->selectAll();
  QTextDocument* doc = w->Editor->document();
  QTextCursor c(doc);
  c.setPosition(doc->findBlockByNumber(doc->blockCount() / 2).position() + 3);
  w->Editor->setTextCursor(c);
  w->Editor->centerCursor();
  Show(w);
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, newLine ? Qt::Key_Return : Qt::Key_A, Qt::NoModifier,
                    newLine ? QStringLiteral("\r") : QStringLiteral("a"));
    QApplication::sendEvent(w->Editor, &press);
    Show(w);
  }
  state.SetLabel(newLine ? "Return" : "letter");
}
BENCHMARK(BM_TypeCharValued)->Arg(0)->Arg(1)->ArgName("newline")->Unit(benchmark::kMillisecond);

// Runs the command until its result window is shown. Besides its time: the ratio to
// OpenFile of the same "results.txt", and the time the engine alone takes to build the
// report from the document's lines (report_ms), which no window can save.
template <class Command, class Report>
void ReportToWindow(benchmark::State& state, Command&& command, Report&& report) {
  TEditForm* w = shell->document;
  const std::string bytes = w->Doc().Bytes();
  const std::vector<std::string_view> lines = tally::SplitLines(bytes);
  const tally::RuleTable table = tally::LoadRuleTable();
  double commandMs = 0;
  double openMs = 0;
  double reportMs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    command(w);
    TEditForm* result = shell->frame->DocumentWindows().value(0);
    Show(result);
    commandMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.PauseTiming();
    if (result == w || result->Editor->TextLength() == 0) state.SkipWithError("no result window");
    shell->CloseResults();
    openMs += shell->OpenResultsMs();
    const auto reportStart = Clock::now();
    benchmark::DoNotOptimize(report(lines, table).data());
    reportMs += std::chrono::duration<double, std::milli>(Clock::now() - reportStart).count();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = openMs / n;
  state.counters["report_ms"] = reportMs / n;
  state.counters["ratio"] = commandMs / openMs;
}

void BM_CalculateToWindow(benchmark::State& state) {
  ReportToWindow(
      state, [](TEditForm* w) { w->Calculate1->trigger(); },
      [](const std::vector<std::string_view>& lines, const tally::RuleTable& table) {
        return tally::CalculateReport(lines, 0, false, "english.txt", table);
      });
}
BENCHMARK(BM_CalculateToWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchToWindow(benchmark::State& state) {
  const tally::Collation collation(tally::TextEncoding::Utf8);
  ReportToWindow(
      state,
      [](TEditForm* w) {
        shell->dialogs.AnswerInput(QStringLiteral("64"));
        w->Searchforresult1->trigger();
      },
      [&](const std::vector<std::string_view>& lines, const tally::RuleTable& table) {
        return tally::SearchReport(lines, 0, false, "english.txt", table, 64, collation);
      });
}
BENCHMARK(BM_SearchToWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return tally::bench::RunWindowBenchmarks(argc, argv, shell); }
