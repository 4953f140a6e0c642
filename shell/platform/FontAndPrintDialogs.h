#pragma once
// The font, print and printer-setup dialogs of a document window, shown through the
// dialogs interface.
#include <QFont>

namespace tally::platform {

class TFontDialog {
 public:
  QFont Font;  // offered before, chosen after Execute

  // True when the user confirmed a font; Font then holds it.
  bool Execute();
};

// Both work on the program-wide printer: on OK their choice serves every later print.
// Both fail with "There is no default printer currently selected", before showing
// anything, while there is no printer to show.
class TPrintDialog {
 public:
  bool Execute();
};

class TPrinterSetupDialog {
 public:
  bool Execute();
};

}  // namespace tally::platform
