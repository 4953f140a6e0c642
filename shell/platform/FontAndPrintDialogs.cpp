#include "platform/FontAndPrintDialogs.h"

#include "platform/Application.h"

namespace tally::platform {

bool TFontDialog::Execute() {
  std::optional<QFont> chosen = Application().dialogs().ChooseFont(Font);
  if (!chosen) return false;
  Font = *chosen;
  return true;
}

bool TPrintDialog::Execute() {
  ProgramPrinter& program = Application().printer();
  if (!Application().dialogs().PrintDialog(program.Printer())) return false;
  program.Chosen();
  return true;
}

bool TPrinterSetupDialog::Execute() {
  ProgramPrinter& program = Application().printer();
  if (!Application().dialogs().PrinterSetupDialog(program.Printer())) return false;
  program.Chosen();
  return true;
}

}  // namespace tally::platform
