#include "platform/ProgramIcon.h"

#include <QString>

namespace tally::platform {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/tallymaker.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace tally::platform
