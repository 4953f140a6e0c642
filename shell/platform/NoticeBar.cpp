#include "platform/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Application.h"

namespace tally::platform {

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  // The tooltip's colours: a notice set apart from the text without a colour of its own.
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setAutoFillBackground(true);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("NoticeMessage"));
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);
  message_->setForegroundRole(QPalette::ToolTipText);
  buttons_ = new QHBoxLayout;
  buttons_->setSpacing(4);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 4, 2);
  layout->addWidget(message_, 1);
  layout->addLayout(buttons_);
  hide();
}

void NoticeBar::Show(const QString& message, std::vector<Choice> choices) {
  while (QLayoutItem* item = buttons_->takeAt(0)) {
    // Later: the button may be the one whose click is running.
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
  message_->setText(message);
  for (Choice& choice : choices) {
    auto* button = new QPushButton(choice.text, this);
    // A click answers; the keyboard stays with the text.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    buttons_->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, act = std::move(choice.act)] {
      hide();
      if (act) Application().Guard(act);
    });
  }
  show();
}

void NoticeBar::Dismiss() { hide(); }

QString NoticeBar::Message() const { return message_->text(); }

QPushButton* NoticeBar::Button(const QString& text) const {
  for (int i = 0; i < buttons_->count(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(buttons_->itemAt(i)->widget()))
      if (button->text() == text) return button;
  return nullptr;
}

QStringList NoticeBar::Choices() const {
  QStringList texts;
  for (int i = 0; i < buttons_->count(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(buttons_->itemAt(i)->widget()))
      texts << button->text();
  return texts;
}

NoticeBar* NoticeArea::AddBar(const QString& objectName) {
  auto* bar = new NoticeBar(layout_->parentWidget());
  bar->setObjectName(objectName);
  layout_->insertWidget(next_++, bar);
  return bar;
}

}  // namespace tally::platform
