#pragma once
// Binds a menu item to its window's handler; the handler runs inside the application's
// guard, so a failure ends the command in the error box.
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSignalBlocker>

#include "platform/Application.h"

namespace tally::platform {

// A check mark changes only when the handler changes it: Qt's own toggle of a checkable
// item is taken back before the handler runs.
template <class Form>
void OnClick(QAction* item, Form* form, void (Form::*handler)(QObject*)) {
  QObject::connect(item, &QAction::triggered, form, [form, handler, item] {
    if (item->isCheckable()) {
      const QSignalBlocker quiet(item);
      item->setChecked(!item->isChecked());
    }
    Application().Guard([&] { (form->*handler)(item); });
  });
}

// A menu's own click, raised when it opens.
template <class Form>
void OnPopup(QMenu* menu, Form* form, void (Form::*handler)(QObject*)) {
  QObject::connect(menu, &QMenu::aboutToShow, form, [form, handler, menu] {
    Application().Guard([&] { (form->*handler)(menu->menuAction()); });
  });
}

}  // namespace tally::platform
