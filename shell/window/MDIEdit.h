#pragma once
// The document window: one text document with its file, its menus and its editor.
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentFile.h"
#include "find/FindCommands.h"
#include "window/ReportCommands.h"
#include "platform/CloseAction.h"
#include "platform/DocumentCodec.h"
#include "platform/FileDialogs.h"
#include "platform/FontAndPrintDialogs.h"
#include "platform/MenuMerge.h"
#include "platform/NoticeBar.h"
#include "platform/PlainEditor.h"
#include "platform/WindowOwnership.h"
#include "tally/rule_table.h"

namespace tally::shell {

class Document;
class EditHost;
class FindBar;
class LineValuesMargin;
class SelectionValueModel;

class TEditForm : public QMdiSubWindow, public platform::WindowOwner, public FindSource {
  Q_OBJECT

  // First of all members: the window is a view of it.
  std::unique_ptr<Document> document_;

 public:
  // A new, empty, unchanged window named "Untitled", shown and active in host's area;
  // owner destroys it when it is destroyed itself.
  TEditForm(EditHost& host, platform::WindowOwner* owner);
  // The same, owned by host.
  explicit TEditForm(EditHost* host);
  // The same in owner's host, owned by owner (a window its command made).
  explicit TEditForm(TEditForm* owner);
  // Destroys every window this one owns, without asking.
  ~TEditForm() override;

  platform::TMainMenu MainMenu1;
  QMenu* File1;
  QAction* New1;
  QAction* Open1;
  QMenu* Reopen1;
  QMenu* Reopenwithencoding1;
  QAction* Close1;
  QAction* Save1;
  QAction* Saveas1;
  QAction* Print1;
  QAction* ExportPDF1;  // offered only while there is no printer
  QAction* Printersetup1;
  QAction* Browserview1;
  QAction* N2;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* Cut1;
  QAction* Copy1;
  QAction* Paste1;
  QAction* Delete1;
  QAction* N3;
  QAction* Selectall1;
  QAction* N1;
  QAction* Sortselection1;
  QAction* N4;
  QAction* Undo1;
  QAction* Redo1;
  QAction* N6;
  QAction* Find1;
  QAction* Replace1;
  QAction* Findnext1;
  QAction* Findprevious1;
  QMenu* Character1;
  QAction* Wordwrap1;
  QAction* N5;
  QAction* Font1;
  QAction* HTMLoutput1;
  QAction* IgnoreColumns1;
  QAction* Tables1;
  QAction* Linevalues1;
  QMenu* Linevaluestable1;
  QMenu* Enumeration1;
  QAction* Rules1;
  QAction* Calculate1;
  QAction* Calculator1;
  QMenu* Analysis1;
  QAction* Searchforresult1;

  platform::TPlainEditor* Editor;
  // Below the editor, hidden until Find or Replace.
  FindBar* FindBar1;

  QMenu* PopupMenu1;
  QAction* Cut2;
  QAction* Copy2;
  QAction* Paste2;

  platform::TSaveDialog SaveFileDialog;
  platform::TSaveDialog ExportPDFDialog;
  platform::TFontDialog FontDialog1;
  platform::TPrinterSetupDialog PrinterSetupDialog1;
  platform::TPrintDialog PrintDialog1;

  // The document's file: a path as given, or "Untitled" while it has none.
  const QString& FileName() const;

  Document& Doc() const override { return *document_; }
  SelectionValueModel& SelectionValue() const override { return *selectionValue_; }
  QMdiSubWindow& SubWindow() override { return *this; }
  platform::TPlainEditor& TextEditor() override { return *Editor; }

  // Loads the named file; its text replaces the whole text. Fails with "Cannot open
  // file %s" (a FIFO, device or folder at once) before anything in the window changes.
  void OpenFile(const QString& name);
  // A new window owned by owner holding the named file, which is read before the window
  // is made: a file that cannot be read leaves no window behind that could save over it.
  // Fails as OpenFile fails.
  static TEditForm* OpenNew(EditHost& host, const QString& name);
  // The same with the file's bytes already read: the window takes them and the name,
  // which fixes the file it saves to (DocumentFile).
  void ShowFile(const QString& name, std::string_view bytes,
                DocumentFile::Naming naming = DocumentFile::Naming::AsGiven);

  // Reads the window's file again in the encoding given, which the window then saves in.
  // Unsaved changes are asked about first, as closing would ask; a Cancel, or a save that
  // did not happen, leaves everything as it was. Fails with "Cannot open file %s", or
  // when the file's bytes would not come back unchanged in that encoding (UTF-8 only).
  void ReopenWithEncoding(DocumentEncoding encoding);

  // The table of "rules.txt"; when the file is missing, runs CreateDefaultRules and gives
  // nothing.
  std::optional<RuleTable> PrimaryTable() override;
  int32_t ColumnStart() const override;
  QString SettingsPath() const override;

  // Tells that "rules.txt" is missing, writes the default rules file and opens it in a
  // new window owned by this one. Fails with "Cannot create file rules.txt".
  void CreateDefaultRules();

  // Shows or hides the margin with each line's value.
  void ShowLineValues(bool on);
  // The margin while it is shown, or nullptr.
  LineValuesMargin* Margin() const;

  // Runs the close query of this window and then of every window it owns, at any depth,
  // that has unsaved changes. True when all of them agree to close.
  bool CloseQueryWithOwned();

  platform::OwnedWindows& Owned() override { return owned_; }

  // A new bar above the text, under those made before it; hidden until shown.
  platform::NoticeBar* AddNoticeBar(const QString& objectName);

  void New1Click(QObject* Sender);
  void Open1Click(QObject* Sender);
  void Close1Click(QObject* Sender);
  void Save1Click(QObject* Sender);
  void Saveas1Click(QObject* Sender);
  void File1Click(QObject* Sender);
  void Print1Click(QObject* Sender);
  void ExportPDF1Click(QObject* Sender);
  void Printersetup1Click(QObject* Sender);
  void Browserview1Click(QObject* Sender);
  void Exit1Click(QObject* Sender);
  void Edit1Click(QObject* Sender);
  void Cut1Click(QObject* Sender);
  void Copy1Click(QObject* Sender);
  void Paste1Click(QObject* Sender);
  void Delete1Click(QObject* Sender);
  void Selectall1Click(QObject* Sender);
  void Sortselection1Click(QObject* Sender);
  void Undo1Click(QObject* Sender);
  void Redo1Click(QObject* Sender);
  void Find1Click(QObject* Sender);
  void Replace1Click(QObject* Sender);
  void Findnext1Click(QObject* Sender);
  void Findprevious1Click(QObject* Sender);
  void Wordwrap1Click(QObject* Sender);
  void Font1Click(QObject* Sender);
  void HTMLoutput1Click(QObject* Sender);
  void IgnoreColumns1Click(QObject* Sender);
  void Tables1Click(QObject* Sender);
  void Linevalues1Click(QObject* Sender);
  void Rules1Click(QObject* Sender);
  void Calculate1Click(QObject* Sender);
  void Calculator1Click(QObject* Sender);
  void Searchforresult1Click(QObject* Sender);

  void FormCreate(QObject* Sender);
  void FormCloseQuery(QObject* Sender, bool& CanClose);
  void FormClose(QObject* Sender, platform::TCloseAction& Action);
  void EditorSelectionChange(QObject* Sender);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void SetCaption(const QString& caption);
  void OpenRulesWindow();
  // The reports read whole lines, so word wrap goes off, and stays off afterwards.
  void SwitchWordWrapOff();
  // Shows the bytes of a report written, if any, in a new window owned by this one, which
  // keeps the name "Untitled"; the window, or nullptr when there is none.
  TEditForm* ShowResults(const ShownReport& report);
  ReportInputs GatherReportInputs() const;

  EditHost& host_;
  platform::OwnedWindows owned_;
  std::optional<platform::NoticeArea> notices_;
  std::unique_ptr<SelectionValueModel> selectionValue_;
  QPointer<LineValuesMargin> margin_;
};

}  // namespace tally::shell
