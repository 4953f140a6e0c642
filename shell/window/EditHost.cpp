#include "window/EditHost.h"

namespace tally::shell {

namespace {
EditHost* host = nullptr;
}  // namespace

QFont DesignedFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  return font;
}

EditHost* Host() { return host; }
void SetHost(EditHost* h) { host = h; }

}  // namespace tally::shell
