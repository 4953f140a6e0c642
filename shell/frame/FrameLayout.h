#pragma once
// The frame's size and position and those of its panels (the Values panel), kept in the
// settings file's section [Layout], so that a restart shows them as they were left.
#include <QMainWindow>
#include <QString>

namespace tally::shell {

// Before the frame is first shown, with its panels made; a missing or unusable [Layout]
// leaves the designed layout.
void ReadLayout(QMainWindow* frame, const QString& settingsPath);
// Fails as WriteProfileString does.
void WriteLayout(const QMainWindow* frame, const QString& settingsPath);

}  // namespace tally::shell
