/*
 * Keeps the main window's geometry and its dock and toolbar state as base64 text in the settings
 * file's [Layout] section, read at start and written at exit.
 */
#include "frame/FrameLayout.h"

#include <QByteArray>

#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace tally::shell {

namespace {

using platform::settings::kLayoutSection;
const QString& kFrameKey = platform::settings::kLayoutFrameKey;
const QString& kPanelsKey = platform::settings::kLayoutPanelsKey;
// Raised when what saveState writes changes meaning, so an older layout is left unread.
constexpr int kLayoutVersion = 1;

// A missing key reads as the empty default and decodes to an empty array, which the readers skip.
// Base64 lets the binary state be kept as a profile string.
QByteArray Kept(const QString& path, const QString& key) {
  return QByteArray::fromBase64(
      platform::ReadProfileString(path, kLayoutSection, key, {}).toLatin1());
}

}  // namespace

void ReadLayout(QMainWindow* frame, const QString& settingsPath) {
  const QByteArray geometry = Kept(settingsPath, kFrameKey);
  // Geometry is restored before the panels' state.
  if (!geometry.isEmpty()) frame->restoreGeometry(geometry);
  const QByteArray panels = Kept(settingsPath, kPanelsKey);
  // restoreState refuses state saved with a different kLayoutVersion, leaving the designed layout.
  if (!panels.isEmpty()) frame->restoreState(panels, kLayoutVersion);
}

void WriteLayout(const QMainWindow* frame, const QString& settingsPath) {
  platform::WriteProfileString(settingsPath, kLayoutSection, kFrameKey,
                               QString::fromLatin1(frame->saveGeometry().toBase64()));
  platform::WriteProfileString(settingsPath, kLayoutSection, kPanelsKey,
                               QString::fromLatin1(frame->saveState(kLayoutVersion).toBase64()));
}

}  // namespace tally::shell
