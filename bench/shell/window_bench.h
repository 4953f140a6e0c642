#pragma once
// What every benchmark of the windows shares: files written for the windows to open, and a
// main that runs the benchmarks offscreen beside one fixture holding the windows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string_view>

#include "document/Document.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "bench_data.h"
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "tally/rule_table.h"

namespace tally::bench {

inline void WriteFile(const QString& path, std::string_view bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The default rules and a generated English-like document of `bytes` in folder, then a frame
// window of 1024 x 768 that opens the document through File, Open; answers the window.
inline shell::TEditForm* OpenGeneratedDocument(const QString& folder, std::size_t bytes,
                                                platform::ScriptedDialogs& dialogs,
                                                shell::TFrameForm*& frame) {
  WriteFile(QStringLiteral("rules.txt"), DefaultRulesText());
  const QString path = folder + QStringLiteral("/english.txt");
  WriteFile(path, EnglishLikeText(bytes));
  frame = new shell::TFrameForm();
  frame->resize(1024, 768);
  frame->show();
  dialogs.AnswerFile(path);
  frame->Open1->trigger();
  return frame->DocumentWindows().value(0);
}

// A frame window with a generated document of `bytes` open, in a folder of its own that
// is the current folder while it lives.
struct GeneratedDocumentWindow {
  QTemporaryDir dir;
  platform::ScriptedDialogs dialogs;
  platform::TApplication application{dialogs};
  shell::TFrameForm* frame = nullptr;
  shell::TEditForm* document = nullptr;

  explicit GeneratedDocumentWindow(std::size_t bytes) {
    QDir::setCurrent(dir.path());
    application.ExeName = dir.filePath(QStringLiteral("tallymaker"));
    document = OpenGeneratedDocument(dir.path(), bytes, dialogs, frame);
  }
  ~GeneratedDocumentWindow() { delete frame; }
};

// Makes a Fixture after Qt has started and points current at it while the benchmarks run.
// Listing the benchmarks makes none: bench/xcb.sh lists each program's to skip those with
// nothing to run, and a fixture opens a document of many megabytes.
template <typename Fixture>
int RunWindowBenchmarks(int argc, char** argv, Fixture*& current) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::string_view(argv[i]).starts_with("--benchmark_list_tests");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (listing) {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  Fixture fixture;
  current = &fixture;
  benchmark::RunSpecifiedBenchmarks();
  current = nullptr;
  benchmark::Shutdown();
  return 0;
}

}  // namespace tally::bench
