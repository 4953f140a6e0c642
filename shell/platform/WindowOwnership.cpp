#include "platform/WindowOwnership.h"

namespace tally::platform {

OwnedWindows::~OwnedWindows() { DestroyAll(); }

void OwnedWindows::Add(QWidget* window) { windows_.append(QPointer<QWidget>(window)); }

QList<QWidget*> OwnedWindows::Windows() const {
  QList<QWidget*> alive;
  for (const auto& w : windows_)
    if (w) alive.append(w.data());
  return alive;
}

void OwnedWindows::DestroyAll() {
  // Destroying one window may destroy others of the list (those it owns itself).
  const auto windows = windows_;
  windows_.clear();
  for (const auto& w : windows)
    if (w) delete w.data();
}

}  // namespace tally::platform
