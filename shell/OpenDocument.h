#pragma once
// Opening a file in a new document window. The file is read before the window is made,
// so a file that cannot be read leaves no window behind that could save over it.
#include <QString>

#include "platform/WindowOwnership.h"

namespace tally::shell {

class TEditForm;

// A new window owned by owner holding the named file. Fails with "Cannot open file %s"
// (a FIFO, device or folder at once) and then makes no window.
TEditForm* OpenInNewWindow(platform::WindowOwner& owner, const QString& name);

// The same for one of the program's fixed names in the current folder ("rules.txt"),
// read as ReadFixedNameFile reads it.
TEditForm* OpenFixedNameWindow(platform::WindowOwner& owner, const QString& name);

}  // namespace tally::shell
