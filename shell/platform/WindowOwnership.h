#pragma once
// Which window owns which: an owner destroys the windows it owns when it is destroyed.
// Kept apart from Qt's parent tree, which only says where a window is laid out.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace tally::platform {

class OwnedWindows {
 public:
  OwnedWindows() = default;
  ~OwnedWindows();
  OwnedWindows(const OwnedWindows&) = delete;
  OwnedWindows& operator=(const OwnedWindows&) = delete;

  void Add(QWidget* window);
  // The owned windows still alive, in the order they were created.
  QList<QWidget*> Windows() const;
  // Destroys every owned window now, and with each the windows it owns.
  void DestroyAll();

 private:
  QList<QPointer<QWidget>> windows_;
};

// A window that can own others.
class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual OwnedWindows& Owned() = 0;
};

}  // namespace tally::platform
