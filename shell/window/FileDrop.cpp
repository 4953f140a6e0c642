/*
 * Lets a widget take local files dropped on it. AcceptFileDrops installs a filter on the widget
 * that accepts drag and drop events carrying local files and hands the file paths to open on the
 * drop itself.
 */
#include "window/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace tally::shell {

namespace {

class FileDropFilter final : public QObject {
 public:
  FileDropFilter(std::function<void(const QStringList&)> open, QObject* parent)
      : QObject(parent), open_(std::move(open)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Other events go on to the widget unchanged.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
      return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    const QStringList files = data ? DroppedFiles(*data) : QStringList();
    // A drag with no local file is left to the widget's own handling.
    if (files.isEmpty()) return QObject::eventFilter(watched, event);
    // Enter and move are accepted too, so the drag shows as a copy over the widget; open runs only
    // on Drop.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) open_(files);
    return true;
  }

 private:
  std::function<void(const QStringList&)> open_;
};

}  // namespace

QStringList DroppedFiles(const QMimeData& data) {
  QStringList files;
  if (!data.hasUrls()) return files;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
  return files;
}

void AcceptFileDrops(QWidget* target, std::function<void(const QStringList&)> open) {
  target->setAcceptDrops(true);
  // The filter is a child of the target and is destroyed with it.
  target->installEventFilter(new FileDropFilter(std::move(open), target));
}

}  // namespace tally::shell
