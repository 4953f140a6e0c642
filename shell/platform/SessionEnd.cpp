#include "platform/SessionEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include "platform/Application.h"

namespace tally::platform {

namespace {

class SessionManagerRequest : public SaveRequest {
 public:
  explicit SessionManagerRequest(QSessionManager& manager) : manager_(manager) {}
  // The session manager waits for the end of an interaction it granted.
  ~SessionManagerRequest() override {
    if (interacting_) manager_.release();
  }

  bool AllowsInteraction() override {
    if (!asked_) {
      asked_ = true;
      interacting_ = manager_.allowsInteraction();
    }
    return interacting_;
  }
  void Cancel() override { manager_.cancel(); }

 private:
  QSessionManager& manager_;
  bool asked_ = false;
  bool interacting_ = false;
};

}  // namespace

void OnSaveRequest(QObject* context, std::function<void(SaveRequest&)> handler) {
  QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, context,
                   [handler = std::move(handler)](QSessionManager& manager) {
                     SessionManagerRequest request(manager);
                     Application().Guard([&] { handler(request); });
                   },
                   Qt::DirectConnection);
}

void SessionAgreement::Agree() {
  if (!holds_) QCoreApplication::instance()->installEventFilter(this);
  holds_ = true;
}

void SessionAgreement::Forget() {
  if (holds_) QCoreApplication::instance()->removeEventFilter(this);
  holds_ = false;
}

bool SessionAgreement::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::TouchBegin:
      Forget();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace tally::platform
