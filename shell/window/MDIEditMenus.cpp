// The document window's menus and pop-up menu: their items, keys and handlers.
#include "window/MDIEdit.h"

#include <QKeySequence>
#include <QMenu>

#include "document/Document.h"
#include "window/EditHost.h"
#include "window/EncodingChoice.h"
#include "window/FileDrop.h"
#include "window/FileMenu.h"
#include "find/FindBar.h"
#include "values/LineValuesMargin.h"
#include "window/RecentFiles.h"
#include "platform/Application.h"
#include "platform/DocumentCodec.h"
#include "platform/Events.h"
#include "platform/MenuMerge.h"
#include "platform/MenuShortcuts.h"
#include "platform/PopupMenu.h"

namespace tally::shell {

using platform::Application;
using platform::OnClick;

// Every item is created before any signal is connected or shortcut routed, because the connections
// and RouteMenuShortcuts below take the item pointers and would otherwise get null ones.
void TEditForm::BuildMenus() {
  using platform::AddItem;
  using platform::AddSeparator;
  // The reopen callback hands a chosen recent path to host_.ReopenFile; the items AddFileMenu made
  // are copied into this form's members so the OnClick connections further down can reach them.
  const FileMenu file = AddFileMenu(MainMenu1, this, host_.RecentFileList(),
                                    [this](const QString& path) { host_.ReopenFile(path); });
  File1 = file.File1;
  New1 = file.New1;
  Open1 = file.Open1;
  Reopen1 = file.Reopen1;
  // The submenu is left empty here and is filled each time it is about to show.
  Reopenwithencoding1 =
      platform::AddSubmenu(File1, "Reopenwithencoding1", QStringLiteral("Reopen &with encoding"));
  Close1 = AddItem(File1, "Close1", QStringLiteral("&Close"), 0,
                  QKeySequence(Qt::CTRL | Qt::Key_W));
  Save1 = AddItem(File1, "Save1", QStringLiteral("&Save"), 0, QKeySequence(Qt::CTRL | Qt::Key_S));
  Saveas1 = AddItem(File1, "Saveas1", QStringLiteral("Save &as..."), 0,
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  Print1 = AddItem(File1, "Print1", QStringLiteral("&Print"), 0, QKeySequence(Qt::CTRL | Qt::Key_P));
  ExportPDF1 = AddItem(File1, "ExportPDF1", QStringLiteral("Export as P&DF..."));
  Printersetup1 = AddItem(File1, "Printersetup1", QStringLiteral("Printer setup..."));
  Browserview1 = AddItem(File1, "Browserview1", QStringLiteral("Browser view"));
  // AddExitItem is given the address of N2 as well as the name "N2".
  Exit1 = AddExitItem(File1, "N2", 0, &N2);

  Edit1 = MainMenu1.AddMenu(this, "Edit1", QStringLiteral("&Edit"), 1);
  Cut1 = AddItem(Edit1, "Cut1", QStringLiteral("Cu&t"), 0, QKeySequence(Qt::CTRL | Qt::Key_X));
  Copy1 = AddItem(Edit1, "Copy1", QStringLiteral("&Copy"), 0, QKeySequence(Qt::CTRL | Qt::Key_C));
  Paste1 = AddItem(Edit1, "Paste1", QStringLiteral("&Paste"), 0, QKeySequence(Qt::CTRL | Qt::Key_V));
  Delete1 = AddItem(Edit1, "Delete1", QStringLiteral("De&lete"), 0, QKeySequence(Qt::CTRL | Qt::Key_D));
  N3 = AddSeparator(Edit1, "N3");
  Selectall1 = AddItem(Edit1, "Selectall1", QStringLiteral("Select &all"), 0,
                       QKeySequence(Qt::CTRL | Qt::Key_A));
  N1 = AddSeparator(Edit1, "N1");
  Sortselection1 = AddItem(Edit1, "Sortselection1", QStringLiteral("&Sort selection"));
  N4 = AddSeparator(Edit1, "N4");
  Undo1 = AddItem(Edit1, "Undo1", QStringLiteral("&Undo"), 0, QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = AddItem(Edit1, "Redo1", QStringLiteral("&Redo"), 0, QKeySequence(Qt::CTRL | Qt::Key_Y));
  // This replaces the single key given to AddItem with two, so both Ctrl+Y and Ctrl+Shift+Z redo;
  // Qt treats the first in the list as the primary key, the one the menu shows.
  Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  N6 = AddSeparator(Edit1, "N6");
  Find1 = AddItem(Edit1, "Find1", QStringLiteral("&Find..."), 0, QKeySequence(Qt::CTRL | Qt::Key_F));
  Replace1 = AddItem(Edit1, "Replace1", QStringLiteral("R&eplace..."), 0,
                     QKeySequence(Qt::CTRL | Qt::Key_H));
  Findnext1 = AddItem(Edit1, "Findnext1", QStringLiteral("Find &next"), 0, QKeySequence(Qt::Key_F3));
  Findprevious1 = AddItem(Edit1, "Findprevious1", QStringLiteral("Find pre&vious"), 0,
                          QKeySequence(Qt::SHIFT | Qt::Key_F3));

  Character1 = MainMenu1.AddMenu(this, "Character1", QStringLiteral("&Options"), 1);
  Wordwrap1 = AddItem(Character1, "Wordwrap1", QStringLiteral("&Word wrap"));
  // Word wrap, HTML output and Line values are checkable so each shows an on/off mark next to its
  // caption.
  Wordwrap1->setCheckable(true);
  N5 = AddSeparator(Character1, "N5");
  Font1 = AddItem(Character1, "Font1", QStringLiteral("&Font..."));
  HTMLoutput1 = AddItem(Character1, "HTMLoutput1", QStringLiteral("HTML output"));
  HTMLoutput1->setCheckable(true);
  IgnoreColumns1 = AddItem(Character1, "IgnoreColumns1", QStringLiteral("Ignore Columns..."));
  Tables1 = AddItem(Character1, "Tables1", QStringLiteral("&Tables..."));
  Linevalues1 = AddItem(Character1, "Linevalues1", QStringLiteral("Line &values"));
  Linevalues1->setCheckable(true);
  Linevaluestable1 =
      platform::AddSubmenu(Character1, "Linevaluestable1", QStringLiteral("Line values ta&ble"));

  Enumeration1 = MainMenu1.AddMenu(this, "Enumeration1", QStringLiteral("&Enumeration"), 1);
  Rules1 = AddItem(Enumeration1, "Rules1", QStringLiteral("&Rules"), 0,
                   QKeySequence(Qt::CTRL | Qt::Key_R));
  Calculate1 = AddItem(Enumeration1, "Calculate1", QStringLiteral("&Calculate"), 0,
                       QKeySequence(Qt::CTRL | Qt::Key_E));
  Calculator1 = AddItem(Enumeration1, "Calculator1", QStringLiteral("C&alculator"));

  Analysis1 = MainMenu1.AddMenu(this, "Analysis1", QStringLiteral("&Analysis"), 1);
  Searchforresult1 =
      AddItem(Analysis1, "Searchforresult1", QStringLiteral("&Search for numeric"));

  // Parented to the form, the pop-up menu is deleted with it; its items get no keys, so Ctrl+X and
  // the like belong only to the Edit menu's items.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Cut2 = AddItem(PopupMenu1, "Cut2", QStringLiteral("Cu&t"));
  Copy2 = AddItem(PopupMenu1, "Copy2", QStringLiteral("&Copy"));
  Paste2 = AddItem(PopupMenu1, "Paste2", QStringLiteral("&Paste"));
  platform::AttachPopupMenu(Editor, PopupMenu1);
  // Refilled on every showing from the document's current encoding, so the list reflects an
  // encoding changed since the menu was last opened.
  connect(Reopenwithencoding1, &QMenu::aboutToShow, this, [this] {
    FillEncodingMenu(Reopenwithencoding1, document_->FileEncoding(),
                     [this](DocumentEncoding encoding) { ReopenWithEncoding(encoding); });
  });
  // Only a file can be read again.
  connect(File1, &QMenu::aboutToShow, this,
          [this] { Reopenwithencoding1->menuAction()->setEnabled(document_->HasFile()); });
  // Refused carries the character the editor would not put in, and the message names it together
  // with the file's encoding.
  connect(Editor, &platform::TPlainEditor::Refused, this, [this](char32_t character) {
    Application().MessageBox(platform::UnwritableMessage(document_->FileEncoding(), character));
  });
  // Drops are taken on the viewport because that is the widget of a scroll area that receives the
  // drag and drop events.
  AcceptFileDrops(Editor->viewport(),
                  [this](const QStringList& files) { host_.OpenDroppedFiles(files); });
  // Ctrl+W is also the subwindow's own Close: taken here first, it closes through the
  // document's Close, which asks about unsaved edits, and is never ambiguous.
  platform::RouteMenuShortcuts(File1, {Editor, this}, [] {});
  // The callback runs Edit1Click, the same handler the Edit menu's opening runs, so a key press
  // works from item states brought up to date just as a click does; Guard wraps the call.
  platform::RouteMenuShortcuts(Edit1, {Editor, this}, [this] {
    Application().Guard([&] { Edit1Click(Edit1->menuAction()); });
  });
  // In the bar's fields only the finding keys go to the menu; Ctrl+X and the like edit
  // the field.
  platform::RouteMenuShortcuts(
      Edit1, FindBar1->findChildren<QWidget*>(),
      [this] { Application().Guard([&] { Edit1Click(Edit1->menuAction()); }); },
      {Find1, Replace1, Findnext1, Findprevious1});
  // The Edit items are refreshed before the step, and the item is triggered only when enabled, so
  // a step from the find bar acts just as choosing Find next or Find previous from the menu would.
  connect(FindBar1, &FindBar::StepRequested, this, [this](bool forward) {
    Application().Guard([&] { Edit1Click(Edit1->menuAction()); });
    QAction* item = forward ? Findnext1 : Findprevious1;
    if (item->isEnabled()) item->trigger();
  });

  // Each item's triggering is tied to its handler; File1, Edit1 and the pop-up instead run a
  // handler when they open.
  OnClick(New1, this, &TEditForm::New1Click);
  OnClick(Open1, this, &TEditForm::Open1Click);
  OnClick(Close1, this, &TEditForm::Close1Click);
  OnClick(Save1, this, &TEditForm::Save1Click);
  OnClick(Saveas1, this, &TEditForm::Saveas1Click);
  OnClick(Print1, this, &TEditForm::Print1Click);
  OnClick(ExportPDF1, this, &TEditForm::ExportPDF1Click);
  OnClick(Printersetup1, this, &TEditForm::Printersetup1Click);
  platform::OnPopup(File1, this, &TEditForm::File1Click);
  OnClick(Browserview1, this, &TEditForm::Browserview1Click);
  OnClick(Exit1, this, &TEditForm::Exit1Click);
  platform::OnPopup(Edit1, this, &TEditForm::Edit1Click);
  // The pop-up menu shares Edit1Click with the Edit menu, so both are brought up to date by the
  // same code when they open.
  platform::OnPopup(PopupMenu1, this, &TEditForm::Edit1Click);
  OnClick(Cut1, this, &TEditForm::Cut1Click);
  OnClick(Copy1, this, &TEditForm::Copy1Click);
  OnClick(Paste1, this, &TEditForm::Paste1Click);
  OnClick(Delete1, this, &TEditForm::Delete1Click);
  OnClick(Selectall1, this, &TEditForm::Selectall1Click);
  OnClick(Sortselection1, this, &TEditForm::Sortselection1Click);
  OnClick(Undo1, this, &TEditForm::Undo1Click);
  OnClick(Redo1, this, &TEditForm::Redo1Click);
  OnClick(Find1, this, &TEditForm::Find1Click);
  OnClick(Replace1, this, &TEditForm::Replace1Click);
  OnClick(Findnext1, this, &TEditForm::Findnext1Click);
  OnClick(Findprevious1, this, &TEditForm::Findprevious1Click);
  OnClick(Wordwrap1, this, &TEditForm::Wordwrap1Click);
  OnClick(Font1, this, &TEditForm::Font1Click);
  OnClick(HTMLoutput1, this, &TEditForm::HTMLoutput1Click);
  OnClick(IgnoreColumns1, this, &TEditForm::IgnoreColumns1Click);
  OnClick(Tables1, this, &TEditForm::Tables1Click);
  OnClick(Linevalues1, this, &TEditForm::Linevalues1Click);
  // The table submenu is rebuilt from host_.Values() on every showing, inside Guard.
  connect(Linevaluestable1, &QMenu::aboutToShow, this,
          [this] { Application().Guard([&] { FillMarginTableMenu(Linevaluestable1, host_.Values()); }); });
  OnClick(Rules1, this, &TEditForm::Rules1Click);
  OnClick(Calculate1, this, &TEditForm::Calculate1Click);
  OnClick(Calculator1, this, &TEditForm::Calculator1Click);
  OnClick(Searchforresult1, this, &TEditForm::Searchforresult1Click);
  // The pop-up's items call the very handlers of their Edit menu counterparts, so the two behave
  // alike.
  OnClick(Cut2, this, &TEditForm::Cut1Click);
  OnClick(Copy2, this, &TEditForm::Copy1Click);
  OnClick(Paste2, this, &TEditForm::Paste1Click);
}

}  // namespace tally::shell
