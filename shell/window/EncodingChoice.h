#pragma once
// The list of encodings a document can be read in, which File, Reopen with encoding and
// the status bar's encoding field both open, and that field itself.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "tally/code_pages.h"

class QMenu;
class QStatusBar;
class QToolButton;

namespace tally::shell {

class Document;

// "UTF-8", "Windows-1252", "Windows-1255 (Hebrew)".
QString EncodingCaption(DocumentEncoding encoding);

// Fills menu with every encoding a document can be read in, current checked; choose runs
// (inside the application's guard) with the one picked.
void FillEncodingMenu(QMenu* menu, DocumentEncoding current,
                      std::function<void(DocumentEncoding)> choose);

// The status bar's field: the active document's encoding; a click opens the list.
class EncodingStatus : public QObject {
  Q_OBJECT

 public:
  EncodingStatus(QStatusBar* bar, std::function<void(DocumentEncoding)> choose);

  // The document shown; nullptr hides the field.
  void Watch(Document* document);
  QToolButton* Field() const { return field_; }

 private:
  void Show();

  QToolButton* field_;
  QMenu* menu_;
  QPointer<Document> document_;
  QMetaObject::Connection watched_;
};

}  // namespace tally::shell
