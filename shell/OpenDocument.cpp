#include "OpenDocument.h"

#include <string>

#include "MDIEdit.h"
#include "platform/PathNames.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"

namespace tally::shell {

namespace {

TEditForm* ShowInNewWindow(platform::WindowOwner& owner, const QString& name,
                           const std::string& bytes) {
  auto* window = new TEditForm(&owner);
  window->ShowFile(name, bytes);
  return window;
}

}  // namespace

TEditForm* OpenInNewWindow(platform::WindowOwner& owner, const QString& name) {
  return ShowInNewWindow(owner, name, ReadRegularFileBytes(platform::LocalPath(name)));
}

TEditForm* OpenFixedNameWindow(platform::WindowOwner& owner, const QString& name) {
  return ShowInNewWindow(owner, name, ReadFixedNameFile(platform::LocalPath(name)));
}

}  // namespace tally::shell
