#pragma once
// What every benchmark of the windows shares: files written for the windows to open, and a
// main that runs the benchmarks offscreen beside one fixture holding the windows.
#include <QApplication>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <string_view>

namespace tally::bench {

inline void WriteFile(const QString& path, std::string_view bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Makes a Fixture after Qt has started and points current at it while the benchmarks run.
template <typename Fixture>
int RunWindowBenchmarks(int argc, char** argv, Fixture*& current) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Fixture fixture;
  current = &fixture;
  benchmark::RunSpecifiedBenchmarks();
  current = nullptr;
  benchmark::Shutdown();
  return 0;
}

}  // namespace tally::bench
