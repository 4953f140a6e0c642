#pragma once
// A launcher that starts nothing and records what would have been started.
#include <QString>
#include <QStringList>

#include "platform/Launcher.h"

namespace tally::platform {

class RecordingLauncher final : public Launcher {
 public:
  bool OpenWithDesktop(const QString& path) override {
    Opened << path;
    return !NothingOpens;
  }
  bool StartDetached(const QString& program) override {
    Started << program;
    return true;
  }

  // As on a desktop with no program for the file's type.
  bool NothingOpens = false;
  QStringList Opened;
  QStringList Started;
};

}  // namespace tally::platform
