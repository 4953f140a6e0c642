#include "platform/MdiWindows.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "platform/Application.h"

namespace tally::platform {

void RebuildWindowList(QMenu* windowMenu, int designed, QMdiArea* area) {
  const QList<QAction*> items = windowMenu->actions();
  for (qsizetype i = designed; i < items.size(); ++i) {
    windowMenu->removeAction(items[i]);
    delete items[i];
  }
  const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
  if (windows.isEmpty()) return;
  windowMenu->addSeparator();
  QMdiSubWindow* active = area->activeSubWindow() ? area->activeSubWindow()
                                                  : area->currentSubWindow();
  int number = 0;
  for (QMdiSubWindow* w : windows) {
    ++number;
    QString label = w->windowTitle();
    label.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (number < 10) label = QStringLiteral("&%1 %2").arg(number).arg(label);
    QAction* entry = windowMenu->addAction(label);
    entry->setCheckable(true);
    entry->setChecked(w == active);
    QPointer<QMdiSubWindow> target(w);
    QObject::connect(entry, &QAction::triggered, area, [area, target] {
      Application().Guard([&] {
        if (!target) return;
        if (target->isMinimized()) target->showNormal();
        area->setActiveSubWindow(target);
      });
    });
  }
}

void ArrangeIcons(QMdiArea* area) {
  const QRect client = area->viewport()->rect();
  int x = 0;
  int bottom = client.height();
  int rowHeight = 0;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    const QSize size = w->size();
    if (x > 0 && x + size.width() > client.width()) {
      x = 0;
      bottom -= rowHeight;
      rowHeight = 0;
    }
    w->move(x, bottom - size.height());
    x += size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
}

}  // namespace tally::platform
