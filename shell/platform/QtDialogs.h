#pragma once
// The dialogs as the desktop shows them.
#include "platform/Dialogs.h"

namespace tally::platform {

class QtDialogs : public Dialogs {
 public:
  void MessageBox(const QString& caption, const QString& text) override;
  void ErrorBox(const QString& caption, const QString& text) override;
  ConfirmAnswer Confirm(const QString& text) override;
  std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                  const QString& value) override;
  std::optional<QFont> ChooseFont(const QFont& font) override;
  bool PrintDialog(QPrinter& printer) override;
  bool PrinterSetupDialog(QPrinter& printer) override;
  std::optional<std::vector<bool>> ChooseTables(const std::vector<TableChoice>& tables) override;
  std::unique_ptr<ProgressDialog> ShowProgress(const QString& caption,
                                               const QString& text) override;

 protected:
  std::optional<QString> ExecuteFileDialog(const FileDialogRequest& request) override;
};

}  // namespace tally::platform
