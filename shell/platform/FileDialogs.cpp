#include "platform/FileDialogs.h"

#include "platform/Application.h"

namespace tally::platform {

bool TFileDialog::Execute() {
  FileDialogRequest request;
  request.kind = save_ ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open;
  request.filter = Filter;
  request.defaultExt = DefaultExt;
  request.fileName = FileName;
  request.noReadOnlyReturn = save_;
  std::optional<QString> chosen = Application().dialogs().ChooseFile(request);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

}  // namespace tally::platform
