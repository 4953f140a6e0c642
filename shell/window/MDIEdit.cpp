/*
 * Implements the document window: each TEditForm owns a Document, shows it in a plain editor
 * inside a sub-window of the host's area, and hands menu commands to the editor, the find bar or
 * the shared EditHost. Windows opened by a command, such as reports, search results and the rules
 * file, are new TEditForm windows owned by the window that made them. Closing or destroying the
 * owner therefore asks or destroys them too. A SelectionValueModel watches the selection and
 * answers through signals that set the caption or open the rules window. Closing runs
 * FormCloseQuery on this window and then on every window it owns; FormClose then decides what the
 * close does.
 */
#include "window/MDIEdit.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

#include "document/Document.h"
#include "window/EditHost.h"
#include "values/FrameValues.h"
#include "find/FindBar.h"
#include "find/FindCommands.h"
#include "window/LineSorter.h"
#include "values/LineValuesMargin.h"
#include "window/RecentFiles.h"
#include "window/ReportCommands.h"
#include "values/RulesCheck.h"
#include "values/SelectionValue.h"
#include "platform/Application.h"
#include "platform/BusyCursor.h"
#include "platform/PathNames.h"
#include "platform/Printing.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"
#include "tally/integer_text.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"

namespace tally::shell {

using platform::Application;

namespace {

// A relative name, so the page is written in the current directory; a failure reports it as an
// absolute path.
const QString kBrowserViewFile = QStringLiteral("$_temp.html");
// In these patterns, %s takes a file name; kNoCalculator has none and gets the names that were
// tried appended.
constexpr std::string_view kSaveChanges = "Save changes to %s?";
constexpr std::string_view kCannotOpenInBrowser = "Cannot open %s in a browser";
constexpr std::string_view kNoCalculator = "No calculator found";

// Goes through std::string because FormatMessage works on it; toStdString gives UTF-8.
QString Formatted(std::string_view pattern, const QString& arg) {
  return QString::fromStdString(FormatMessage(pattern, arg.toStdString()));
}

// Asks every owned window with unsaved changes, at any depth; false at the first refusal.
bool QueryOwnedWindows(platform::OwnedWindows& owned) {
  for (QWidget* w : owned.Windows()) {
    auto* form = qobject_cast<TEditForm*>(w);
    // A window that is not a document window is skipped, together with anything it owns.
    if (!form) continue;
    if (form->Doc().Modified()) {
      bool canClose = true;
      form->FormCloseQuery(form, canClose);
      if (!canClose) return false;
    }
    // Owned windows are asked even when this one had no changes, so a changed window under an
    // unchanged one is still asked.
    if (!QueryOwnedWindows(form->Owned())) return false;
  }
  return true;
}

// Where the system puts a new child window: three quarters of the client area, each new
// window one title bar lower and to the right of the one before.
void PlaceByDefault(QMdiSubWindow* window, QMdiArea* area) {
  // Example: an 800x600 client gets a 600x450 window. With a title-bar step of 20, free is
  // min(200, 150) = 150, which gives 8 positions. The ninth window (list size 9) wraps back to
  // offset 0. A client too small for the minimum size makes free negative, so every window starts
  // at 0.
  const QSize client = area->viewport()->size();
  const QSize size(std::max(320, client.width() * 3 / 4), std::max(200, client.height() * 3 / 4));
  const int step = std::max(
      1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
  const int free = std::min(client.width() - size.width(), client.height() - size.height());
  const int positions = std::max(1, free / step + 1);
  // The list already holds this window, so the first window gets offset 0.
  const int offset = static_cast<int>((area->subWindowList().size() - 1) % positions) * step;
  window->resize(size);
  window->move(offset, offset);
}

}  // namespace

TEditForm::TEditForm(EditHost* host) : TEditForm(*host, host) {}

TEditForm::TEditForm(TEditForm* owner) : TEditForm(owner->host_, owner) {}

TEditForm::TEditForm(EditHost& host, platform::WindowOwner* owner)
    : document_(std::make_unique<Document>()), host_(host) {
  // Registers this window with its owner first, so the owner's DestroyAll covers it.
  owner->Owned().Add(this);
  setObjectName(QStringLiteral("EditForm"));
  auto* body = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  // Put at index 0 of the layout, so notice bars sit above the editor.
  notices_.emplace(bodyLayout, 0);
  Editor = new platform::TPlainEditor(body);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->setDocument(document_->Text());
  // Captures the raw document pointer; document_ is the first member, so it outlives the editor.
  Editor->SetEncodingSource([document = document_.get()] { return document->FileEncoding(); });
  // A new text shows from its start.
  connect(document_.get(), &Document::TextLoaded, Editor,
          [this] { Editor->moveCursor(QTextCursor::Start); });
  bodyLayout->addWidget(Editor);
  setWidget(body);
  // Needs both the document and the editor, so it comes after them.
  selectionValue_ =
      std::make_unique<SelectionValueModel>(*document_, Editor, host_.Values().Tables());
  // Attached after the editor was added, so it lies below it.
  FindBar1 = AttachFindBar(*this, bodyLayout);
  BuildMenus();
  setWindowTitle(kUntitled);
  ExportPDFDialog.DefaultExt = QStringLiteral("pdf");
  ExportPDFDialog.Filter = QStringLiteral("PDF files (*.pdf)|*.pdf|All files|*.*");
  SaveFileDialog.DefaultExt = QStringLiteral("txt");
  SaveFileDialog.Filter = QStringLiteral(
      "Plain text files (*.txt)|*.txt|Internet documents|*.htm,*.html|All files|*.*");
  // A fully transparent 16x16 icon, so the title bar shows a blank one.
  QPixmap noIcon(16, 16);
  noIcon.fill(Qt::transparent);
  setWindowIcon(QIcon(noIcon));

  connect(selectionValue_.get(), &SelectionValueModel::SelectionChanged, this,
          [this] { Application().Guard([&] { EditorSelectionChange(Editor); }); });
  connect(selectionValue_.get(), &SelectionValueModel::ValueChanged, this, [this](int32_t value) {
    // Example: value 42 in "a.txt" gives the caption "a.txt [Selected text: 42]".
    SetCaption(platform::FileNamePart(FileName()) + QStringLiteral(" [Selected text: ") +
               QString::fromStdString(DecimalText(value)) + QLatin1Char(']'));
  });
  connect(selectionValue_.get(), &SelectionValueModel::RulesMissing, this,
          [this] { CreateDefaultRules(); });
  connect(selectionValue_.get(), &SelectionValueModel::RulesMadeLate, this, [this] {
    // Told after the fact, so that a failing retry is not told again.
    Application().MessageBox(QString::fromLatin1(kRulesMissingMessage));
    OpenRulesWindow();
  });
  connect(selectionValue_.get(), &SelectionValueModel::RulesFailed, this, [this] {
    // Rules that cannot be had leave no value to show; the last one would mislead.
    SetCaption(platform::FileNamePart(FileName()) + QStringLiteral(" [Selected text: ?]"));
  });

  // Runs after BuildMenus, because ShowLineValues sets Linevalues1's check.
  Application().Guard([&] { FormCreate(this); });

  QMdiArea* area = host_.DocumentArea();
  area->addSubWindow(this);
  // Called after addSubWindow, because the cascade offset counts this window.
  PlaceByDefault(this, area);
  show();
  area->setActiveSubWindow(this);
  Editor->setFocus();
}

TEditForm::~TEditForm() {
  // No selection change may reach this object's members now.
  Editor->disconnect(this);
  owned_.DestroyAll();
  // The editor shows the document, so it goes first.
  selectionValue_.reset();
  // The find bar watches the editor.
  delete FindBar1;
  delete Editor;
}

void TEditForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

const QString& TEditForm::FileName() const { return document_->FileName(); }

void TEditForm::FormCreate(QObject*) {
  document_->Name(kUntitled);
  // Keeps the designed font's other properties and takes only the family from the host's current
  // font.
  QFont font = DesignedFont();
  font.setFamily(host_.CurrentFont().family());
  Editor->setFont(font);
  Editor->SetTextLimit(platform::kTextLimit);
  ShowLineValues(host_.LineValuesShown());
}

void TEditForm::OpenFile(const QString& name) {
  // Read first: a window never holds a name whose contents it did not read.
  ShowFile(name, Document::ReadFile(name));
}

TEditForm* TEditForm::OpenNew(EditHost& host, const QString& name) {
  const std::string bytes = Document::ReadFile(name);
  auto* window = new TEditForm(&host);
  window->ShowFile(name, bytes);
  return window;
}

void TEditForm::ShowFile(const QString& name, std::string_view bytes,
                         DocumentFile::Naming naming) {
  // The load leaves the caret at the start.
  document_->Open(name, bytes, naming);
  SetCaption(platform::FileNamePart(name));
}

void TEditForm::ReopenWithEncoding(DocumentEncoding encoding) {
  // An untitled document has nothing to read again.
  if (!document_->HasFile()) return;
  bool canGo = true;
  FormCloseQuery(this, canGo);
  if (!canGo) return;
  const int position = Editor->textCursor().position();
  document_->Reload(encoding);
  QTextCursor cursor = Editor->textCursor();
  // Clamped because the text may now be shorter. characterCount includes the final paragraph
  // separator, so for a caret at 500 in a 300-character text: 301 - 1 = 300, the end.
  cursor.setPosition(std::min(position, document_->Text()->characterCount() - 1));
  Editor->setTextCursor(cursor);
}

void TEditForm::New1Click(QObject* Sender) { host_.New1Click(Sender); }

void TEditForm::Open1Click(QObject* Sender) { host_.Open1Click(Sender); }

void TEditForm::Exit1Click(QObject* Sender) { host_.Exit1Click(Sender); }

void TEditForm::Close1Click(QObject*) { close(); }

void TEditForm::Save1Click(QObject* Sender) {
  // A document without a file goes through Save As, which names it and calls this method again.
  if (!document_->HasFile()) {
    Saveas1Click(Sender);
    return;
  }
  document_->Write();
  // Reached only if Write returned, so a failed write adds nothing to the recent files.
  host_.RecentFileList().Add(platform::DecodedPath(document_->File().Path()));
}

void TEditForm::Saveas1Click(QObject* Sender) {
  SaveFileDialog.FileName = FileName();
  // A cancelled dialog changes nothing. The document stays modified, which FormCloseQuery checks
  // afterwards.
  if (!SaveFileDialog.Execute()) return;
  document_->Name(SaveFileDialog.FileName);
  SetCaption(platform::FileNamePart(FileName()));
  Save1Click(Sender);
}

void TEditForm::Wordwrap1Click(QObject*) {
  // Toggles the editor's actual state and then brings the menu check into line with it.
  const bool on = !Editor->WordWrap();
  Editor->SetWordWrap(on);
  Wordwrap1->setChecked(on);
}

void TEditForm::Edit1Click(QObject*) {
  // Item states are set each time the Edit menu opens. The popup items copy the state of their
  // main-menu counterparts.
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  Paste1->setEnabled(clipboard && clipboard->hasText());
  Paste2->setEnabled(Paste1->isEnabled());
  const bool selected = Editor->textCursor().hasSelection();
  for (QAction* item : {Cut1, Cut2, Copy1, Copy2, Delete1}) item->setEnabled(selected);
  Undo1->setEnabled(document_->Text()->isUndoAvailable());
  Redo1->setEnabled(document_->Text()->isRedoAvailable());
  // Find next and Find previous need a visible bar that holds a query.
  const bool findable = FindBar1->isVisible() && FindBar1->HasQuery();
  for (QAction* item : {Findnext1, Findprevious1}) item->setEnabled(findable);
}

void TEditForm::Cut1Click(QObject*) { Editor->cut(); }

void TEditForm::Copy1Click(QObject*) { Editor->copy(); }

void TEditForm::Paste1Click(QObject*) { Editor->paste(); }

void TEditForm::Delete1Click(QObject*) {
  // Works on a copy of the cursor and puts it back, so the caret lands where the selection was.
  // With no selection, nothing is removed.
  QTextCursor cursor = Editor->textCursor();
  cursor.removeSelectedText();
  Editor->setTextCursor(cursor);
}

void TEditForm::Selectall1Click(QObject*) { Editor->selectAll(); }

// Sorts every line of the document, whatever is selected.
void TEditForm::Sortselection1Click(QObject*) { SortEditorLines(*document_, *Editor); }

void TEditForm::Undo1Click(QObject*) { Editor->undo(); }

void TEditForm::Redo1Click(QObject*) { Editor->redo(); }
void TEditForm::Find1Click(QObject*) { FindBar1->Open(false); }

void TEditForm::Replace1Click(QObject*) { FindBar1->Open(true); }

void TEditForm::Findnext1Click(QObject*) { FindBar1->FindNext(); }

void TEditForm::Findprevious1Click(QObject*) { FindBar1->FindPrevious(); }

void TEditForm::Font1Click(QObject*) {
  FontDialog1.Font = Editor->font();
  if (FontDialog1.Execute()) Editor->setFont(FontDialog1.Font);
  // Confirmed or not, what the dialog holds becomes the current font.
  host_.CurrentFont() = FontDialog1.Font;
}

// Only flips the check; GatherReportInputs reads it when a report is made.
void TEditForm::HTMLoutput1Click(QObject*) { HTMLoutput1->setChecked(!HTMLoutput1->isChecked()); }

void TEditForm::IgnoreColumns1Click(QObject*) { host_.AskIgnoreColumns(); }

void TEditForm::Tables1Click(QObject*) { host_.AskTables(); }

// The setting belongs to the host; this window only asks the host to flip it.
void TEditForm::Linevalues1Click(QObject*) { host_.ShowLineValues(!host_.LineValuesShown()); }

platform::NoticeBar* TEditForm::AddNoticeBar(const QString& objectName) {
  return notices_->AddBar(objectName);
}

LineValuesMargin* TEditForm::Margin() const { return margin_; }

void TEditForm::ShowLineValues(bool on) {
  // The check is set even when nothing else changes.
  Linevalues1->setChecked(on);
  // A QPointer converts to false once the margin it points to is destroyed.
  if (on == static_cast<bool>(margin_)) return;
  if (on) {
    margin_ = new LineValuesMargin(*document_, Editor, host_.Values());
  } else {
    delete margin_;
    // Once the margin is gone, the editor no longer reserves room for it.
    Editor->SetLeftMargin(0);
  }
}

void TEditForm::Print1Click(QObject*) {
  if (!PrintDialog1.Execute()) return;
  platform::PrintEditorText(Application().printer().Printer(), *Editor,
                            platform::PrintJobName(FileName()));
}

void TEditForm::File1Click(QObject*) {
  // Export as PDF is offered only when there is no printer.
  ExportPDF1->setVisible(!Application().printer().HasPrinter());
}

void TEditForm::ExportPDF1Click(QObject*) {
  const QString base = platform::FileNamePart(FileName());
  const int dot = base.lastIndexOf(QLatin1Char('.'));
  // Examples: "report.txt" gives "report.pdf", ".profile" (dot at 0) gives ".profile.pdf", and
  // "Untitled" gives "Untitled.pdf".
  ExportPDFDialog.FileName = (dot > 0 ? base.left(dot) : base) + QStringLiteral(".pdf");
  if (!ExportPDFDialog.Execute()) return;
  platform::ExportEditorTextAsPdf(*Editor, ExportPDFDialog.FileName,
                                  platform::PrintJobName(FileName()));
}

void TEditForm::Printersetup1Click(QObject*) { PrinterSetupDialog1.Execute(); }

void TEditForm::Browserview1Click(QObject*) {
  FileWriter page(kBrowserViewFile.toStdString(), FileWriter::FifoOpen::FailWithoutReader,
                  FileWriter::Naming::Fixed);
  page.NoWiderThan(document_->File().Path());
  page.Write(document_->FileBytes());
  // Finished before the desktop is asked to open it, so the page is complete on disk.
  page.Finish();
  if (!Application().launcher().OpenWithDesktop(kBrowserViewFile)) {
    // No browser reads it: the document's text is left in no copy of its own.
    page.Remove();
    Fail(kCannotOpenInBrowser, QFileInfo(kBrowserViewFile).absoluteFilePath().toStdString());
  }
}

void TEditForm::Calculator1Click(QObject*) {
  const QString calculator = platform::FindCalculator();
  if (calculator.isEmpty())
    throw Error(std::string(kNoCalculator) + " (tried " +
                platform::kCalculators.join(QStringLiteral(", ")).toStdString() + ")");
  Application().launcher().StartDetached(calculator);
}

void TEditForm::Rules1Click(QObject*) {
  // When the file is missing, CreateDefaultRules also opens the new file, so nothing more is done
  // here.
  if (RulesFileMissing()) {
    CreateDefaultRules();
    return;
  }
  OpenRulesWindow();
}

void TEditForm::CreateDefaultRules() {
  Application().MessageBox(QString::fromLatin1(kRulesMissingMessage));
  WriteDefaultRules(kRulesFileName);
  // The file exists now: what the Rules command would do next, without a second check.
  OpenRulesWindow();
}

void TEditForm::OpenRulesWindow() {
  const QString name = QString::fromLatin1(kRulesFileName);
  // A fixed name: read and saved where it is, and never through another user's link.
  const std::string bytes = Document::ReadFile(name, DocumentFile::Naming::Fixed);
  (new TEditForm(this))->ShowFile(name, bytes, DocumentFile::Naming::Fixed);
}

std::optional<RuleTable> TEditForm::PrimaryTable() {
  // Gives nothing when the rules file is missing, after CreateDefaultRules has run.
  return shell::PrimaryTable(host_.Values().Tables(), TableSet::Use::Command,
                             {.missing = [this] { CreateDefaultRules(); }});
}

int32_t TEditForm::ColumnStart() const { return host_.ReportColumnStart(); }

QString TEditForm::SettingsPath() const { return host_.SettingsPath(); }

void TEditForm::SwitchWordWrapOff() {
  // Goes through the click handler, so the menu check and the editor stay in step.
  if (Wordwrap1->isChecked()) Wordwrap1Click(Wordwrap1);
  Editor->viewport()->update();
}

ReportInputs TEditForm::GatherReportInputs() const {
  // The encoding is read once, so the encoded name and the inputs agree.
  const TextEncoding encoding = document_->Encoding();
  return ReportInputs(document_->Bytes(), platform::EncodeDocument(FileName(), encoding),
                      HTMLoutput1->isChecked(), ColumnStart(), encoding,
                      document_->File().Path());
}

TEditForm* TEditForm::ShowResults(const ShownReport& report) {
  // An empty report makes no window.
  if (!report) return nullptr;
  auto* window = new TEditForm(this);
  // Loaded rather than shown from a file, so the window keeps no file name.
  window->Doc().Load(*report);
  return window;
}

void TEditForm::Calculate1Click(QObject*) {
  // The table is checked first, so missing rules stop the command before word wrap changes.
  const std::optional<RuleTable> table = PrimaryTable();
  if (!table) return;
  SwitchWordWrapOff();
  platform::BusyCursor busy;
  const ReportInputs in = GatherReportInputs();
  ShowResults(WriteCalculateReport(in, *table));
}

void TEditForm::Searchforresult1Click(QObject*) {
  // Asked first; a cancel leaves the window unchanged.
  const std::optional<int32_t> target = AskSearchTarget();
  if (!target) return;
  const std::optional<RuleTable> table = PrimaryTable();
  if (!table) return;
  SwitchWordWrapOff();
  platform::BusyCursor busy;
  const ReportInputs in = GatherReportInputs();
  // Linked only when a results window was made.
  if (TEditForm* results = ShowResults(WriteSearchReport(in, *table, *target)))
    LinkSearchResult(*results, *this, *target);
}

void TEditForm::EditorSelectionChange(QObject*) { selectionValue_->Update(); }

void TEditForm::FormCloseQuery(QObject* Sender, bool& CanClose) {
  // CanClose is only ever set to false here, so callers start it at true.
  if (!document_->Modified()) return;
  switch (Application().dialogs().Confirm(Formatted(kSaveChanges, FileName()))) {
    case platform::ConfirmAnswer::Cancel:
      CanClose = false;
      return;
    case platform::ConfirmAnswer::Yes:
      Save1Click(Sender);
      // A save that did not happen (its dialog cancelled) must not lose the changes.
      if (document_->Modified()) CanClose = false;
      return;
    case platform::ConfirmAnswer::No:
      return;
  }
}

void TEditForm::FormClose(QObject*, platform::TCloseAction& Action) {
  Action = platform::TCloseAction::caFree;
}

bool TEditForm::CloseQueryWithOwned() {
  bool canClose = true;
  FormCloseQuery(this, canClose);
  return canClose && QueryOwnedWindows(owned_);
}

void TEditForm::closeEvent(QCloseEvent* event) {
  // Starts at false, so the close stays refused unless CloseQueryWithOwned returns.
  bool canClose = false;
  Application().Guard([&] { canClose = CloseQueryWithOwned(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  // Stays caMinimize unless FormClose sets it; FormClose always gives caFree.
  auto action = platform::TCloseAction::caMinimize;
  Application().Guard([&] { FormClose(this, action); });
  switch (action) {
    case platform::TCloseAction::caNone:
      event->ignore();
      return;
    case platform::TCloseAction::caMinimize:
      event->ignore();
      showMinimized();
      return;
    case platform::TCloseAction::caHide:
      break;
    case platform::TCloseAction::caFree:
      // The base close then hides the window, and Qt deletes it.
      setAttribute(Qt::WA_DeleteOnClose);
      break;
  }
  QMdiSubWindow::closeEvent(event);
}

}  // namespace tally::shell
