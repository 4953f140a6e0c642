#pragma once
// The end of the desktop session (logout, shutdown): the session manager's request to
// save first, and the memory that every window has already agreed to end.
#include <QObject>
#include <functional>

namespace tally::platform {

// One request of the session manager to save before the session ends.
class SaveRequest {
 public:
  virtual ~SaveRequest() = default;
  // Whether the user may be asked anything now. Only then can the end be called off.
  virtual bool AllowsInteraction() = 0;
  // Calls the end of the session off.
  virtual void Cancel() = 0;
};

// Runs the handler, through the application's Guard, for every
// QGuiApplication::commitDataRequest while the context object lives.
void OnSaveRequest(QObject* context, std::function<void(SaveRequest&)> handler);

// After every window has agreed to end with the session, the session closes the program:
// asking the same questions again then would only hold the logout up. The agreement holds
// until the user next does anything in the program (the logout may have been called off
// by another program), since only the user's input can change a document.
class SessionAgreement : public QObject {
 public:
  void Agree();
  void Forget();
  bool Holds() const { return holds_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool holds_ = false;
};

}  // namespace tally::platform
