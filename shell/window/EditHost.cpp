/*
 * Gives the designed font: MS Sans Serif at 8 points.
 */
#include "window/EditHost.h"

namespace tally::shell {

QFont DesignedFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  return font;
}

}  // namespace tally::shell
