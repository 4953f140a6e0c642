#pragma once
// The open and save dialogs of the windows: their designed settings and the file name
// they hold between uses.
#include <QString>

namespace tally::platform {

class TFileDialog {
 public:
  QString Filter;
  QString DefaultExt;
  QString FileName;  // proposed before, chosen after Execute

  // True when a file was chosen; FileName then holds its full path.
  bool Execute();

 protected:
  explicit TFileDialog(bool save) : save_(save) {}

 private:
  bool save_;
};

class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog() : TFileDialog(true) {}
};

}  // namespace tally::platform
