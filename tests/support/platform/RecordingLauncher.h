#pragma once
// A launcher that starts nothing and records what would have been started.
#include <QString>
#include <QStringList>

#include "platform/Launcher.h"

namespace tally::platform {

class RecordingLauncher final : public Launcher {
 public:
  void OpenWithDesktop(const QString& path) override { Opened << path; }
  void StartDetached(const QString& program) override { Started << program; }

  QStringList Opened;
  QStringList Started;
};

}  // namespace tally::platform
