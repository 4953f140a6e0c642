/*
 * Builds the list of encodings shown by File, Reopen with encoding and by the status bar's
 * encoding button. FillEncodingMenu fills a menu with one checkable item per encoding and runs
 * choose with the one picked. EncodingStatus keeps a tool button whose text follows the watched
 * document's encoding and whose menu is filled again each time it opens.
 */
#include "window/EncodingChoice.h"

#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include "document/Document.h"
#include "platform/Application.h"

namespace tally::shell {

namespace {

QString FromView(std::string_view text) {
  // The size is passed, so the view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString EncodingCaption(DocumentEncoding encoding) {
  QString caption = FromView(encoding.Name());
  // The script follows in parentheses only when the encoding has one, as in "Windows-1255
  // (Hebrew)".
  if (!encoding.Script().empty()) caption += QStringLiteral(" (%1)").arg(FromView(encoding.Script()));
  return caption;
}

void FillEncodingMenu(QMenu* menu, DocumentEncoding current,
                      std::function<void(DocumentEncoding)> choose) {
  // Emptied first, so a menu filled on every opening never holds an item twice.
  menu->clear();
  // The group, owned by the menu, keeps a single item checked.
  auto* group = new QActionGroup(menu);
  for (const DocumentEncoding& encoding : DocumentEncoding::Choices()) {
    // Names hold no '&', so no item takes an access key of the menu's.
    QAction* item = menu->addAction(EncodingCaption(encoding));
    item->setCheckable(true);
    item->setChecked(encoding == current);
    group->addAction(item);
    // The encoding is captured by value, so each item chooses its own encoding after the loop
    // moves on.
    QObject::connect(item, &QAction::triggered, menu, [encoding, choose] {
      platform::Application().Guard([&] { choose(encoding); });
    });
  }
}

EncodingStatus::EncodingStatus(QStatusBar* bar, std::function<void(DocumentEncoding)> choose)
    : QObject(bar), field_(new QToolButton(bar)), menu_(new QMenu(field_)) {
  field_->setObjectName(QStringLiteral("StatusEncoding"));
  field_->setAutoRaise(true);
  field_->setToolTip(QStringLiteral("Reopen with encoding"));
  field_->setPopupMode(QToolButton::InstantPopup);
  field_->setMenu(menu_);
  menu_->setObjectName(QStringLiteral("StatusEncodingMenu"));
  // Refilled each time it opens, so the check follows the document watched now; with none, a
  // default DocumentEncoding is the one checked.
  connect(menu_, &QMenu::aboutToShow, this, [this, choose] {
    FillEncodingMenu(menu_, document_ ? document_->FileEncoding() : DocumentEncoding(), choose);
  });
  bar->addPermanentWidget(field_);
  // Hidden until Watch is given a document.
  field_->hide();
}

void EncodingStatus::Watch(Document* document) {
  // The previous document's connection is dropped, so its encoding changes no longer update the
  // field.
  disconnect(watched_);
  document_ = document;
  if (document) watched_ = connect(document, &Document::EncodingChanged, this, [this] { Show(); });
  Show();
}

void EncodingStatus::Show() {
  field_->setVisible(document_ != nullptr);
  if (document_) field_->setText(FromView(document_->FileEncoding().Name()));
}

}  // namespace tally::shell
