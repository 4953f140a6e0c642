#pragma once
// The font, print and printer-setup dialogs of a document window, as settings that the
// Font, Print and Printer setup commands show through the dialogs interface.
#include <QFont>

namespace tally::platform {

class TFontDialog {
 public:
  QFont Font;
};

class TPrintDialog {};

class TPrinterSetupDialog {};

}  // namespace tally::platform
