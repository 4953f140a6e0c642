/*
 * TFrameForm is the program's MDI main window. It builds the menus, the client area, the Values
 * panel and the status indicators, wires their clicks, and reads font, recent files, layout and
 * values settings when made, writing them back when destroyed. Files open through ShowDocument,
 * which reuses a window already holding the file, or through OpenDocument, which makes the file's
 * folder current and adds it to the recent list. Closing asks each document window in turn, unless
 * a session save request has already agreed.
 */
#include "frame/MDIFrame.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextBlock>
#include <algorithm>

#include "window/EncodingChoice.h"
#include "window/FileDrop.h"
#include "window/FileMenu.h"
#include "frame/FrameLayout.h"
#include "values/UnvaluedStatus.h"
#include "values/FrameValues.h"
#include "window/MDIEdit.h"
#include "frame/WindowCycling.h"
#include "platform/Application.h"
#include "platform/Events.h"
#include "platform/MdiWindows.h"
#include "platform/PathNames.h"
#include "platform/ProgramIcon.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "tally/error.h"
#include "tally/report.h"
#include "tally/version.h"

namespace tally::shell {

using platform::Application;
using platform::OnClick;

// Points at the frame while it lives; the destructor clears it only if it still points there.
TFrameForm* FrameForm = nullptr;

namespace {
// Read font names are cut to this many characters.
constexpr int kFontNameLength = 31;
using platform::settings::kFontSection;
const QString& kFontKey = platform::settings::kFontNameKey;
}  // namespace

TFrameForm::TFrameForm() {
  FrameForm = this;
  setObjectName(QStringLiteral("FrameForm"));
  setWindowTitle(QString::fromLatin1(kReleaseName));
  setWindowIcon(platform::ProgramIcon());
  // The designed font stands until FormCreate reads a family from settings.
  Font = DesignedFont();

  ClientArea = new QMdiArea(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  ClientArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ClientArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(ClientArea);

  using platform::AddItem;
  const FileMenu file =
      AddFileMenu(MainMenu1, this, Recent, [this](const QString& path) { ReopenFile(path); });
  File1 = file.File1;
  New1 = file.New1;
  Open1 = file.Open1;
  Reopen1 = file.Reopen1;
  Exit1 = AddExitItem(File1, "N1", 9, &N1);
  Window1 = MainMenu1.AddMenu(this, "Window1", QStringLiteral("&Window"), 9);
  Tile1 = AddItem(Window1, "Tile1", QStringLiteral("&Tile"));
  Cascade1 = AddItem(Window1, "Cascade1", QStringLiteral("&Cascade"));
  Arrangeicons1 = AddItem(Window1, "Arrangeicons1", QStringLiteral("&Arrange icons"));
  Values1 = AddItem(Window1, "Values1", QStringLiteral("&Values"));
  Values1->setCheckable(true);
  // The designed items are counted before any window entries, so RebuildWindowList knows where the
  // window list begins.
  designedWindowItems_ = static_cast<int>(Window1->actions().size());
  Help1 = MainMenu1.AddMenu(this, "Help1", QStringLiteral("&Help"), 9);
  About1 = AddItem(Help1, "About1", QStringLiteral("&About"));

  OpenFileDialog.DefaultExt = QStringLiteral("*.txt");
  OpenFileDialog.Filter = QStringLiteral(
      "Text files (*.txt)|*.txt|Internet documents (*.htm,*.html)|*.htm,*.html|All files|*.*");

  OnClick(New1, this, &TFrameForm::New1Click);
  OnClick(Open1, this, &TFrameForm::Open1Click);
  OnClick(Exit1, this, &TFrameForm::Exit1Click);
  OnClick(Tile1, this, &TFrameForm::Tile1Click);
  OnClick(Cascade1, this, &TFrameForm::Cascade1Click);
  OnClick(Arrangeicons1, this, &TFrameForm::Arrangeicons1Click);
  OnClick(Values1, this, &TFrameForm::Values1Click);
  OnClick(About1, this, &TFrameForm::About1Click);
  AcceptFileDrops(ClientArea->viewport(),
                  [this](const QStringList& files) { OpenDroppedFiles(files); });
  CycleWindowsByKeys(ClientArea);
  platform::OnSaveRequest(this,
                          [this](platform::SaveRequest& request) { CommitDataRequest(request); });
  // The window list is rebuilt each time the menu opens, so it always reflects the current
  // sub-windows.
  connect(Window1, &QMenu::aboutToShow, this, [this] {
    Application().Guard(
        [&] { platform::RebuildWindowList(Window1, designedWindowItems_, ClientArea); });
  });

  menuBar()->setNativeMenuBar(false);
  values_ = new FrameValues(
      this, [this] { return SettingsPath(); }, [] { return Application().ExeName; });
  connect(values_->Panel(), &QDockWidget::visibilityChanged, this,
          [this] { Values1->setChecked(values_->PanelShown()); });
  // With no active document window, choosing an encoding does nothing.
  encodingStatus_ = new EncodingStatus(statusBar(), [this](DocumentEncoding encoding) {
    if (auto* active = qobject_cast<TEditForm*>(ClientArea->activeSubWindow()))
      active->ReopenWithEncoding(encoding);
  });
  unvaluedStatus_ = new UnvaluedStatus(statusBar());
  values_->Feed().SetUnvaluedStatus(unvaluedStatus_);
  connect(ClientArea, &QMdiArea::subWindowActivated, this, [this] {
    Application().Guard([&] {
      UpdateMenuBar();
      WatchActiveWindow();
    });
  });
  UpdateMenuBar();

  // A first size of three quarters of the screen, which ReadLayout may replace with the saved
  // geometry.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect free = screen->availableGeometry();
    resize(free.width() * 3 / 4, free.height() * 3 / 4);
  }

  // Runs last, after the panels exist, as ReadLayout requires.
  Application().Guard([&] { FormCreate(this); });
}

TFrameForm::~TFrameForm() {
  // Disconnecting first keeps subWindowActivated, raised while windows are torn down, from
  // reaching a frame that is being destroyed.
  ClientArea->disconnect(this);
  Application().Guard([&] { FormDestroy(this); });
  owned_.DestroyAll();
  if (FrameForm == this) FrameForm = nullptr;
}

QString TFrameForm::SettingsPath() const {
  return platform::SettingsFileFor(Application().ExeName);
}

void TFrameForm::FormCreate(QObject*) {
  const QString name =
      platform::ReadProfileString(SettingsPath(), kFontSection, kFontKey, QStringLiteral("Arial"));
  // An empty name in settings keeps the designed family; "Arial" is used when the key is absent.
  if (!name.isEmpty()) Font.setFamily(name.left(kFontNameLength));
  Recent.Read(SettingsPath());
  ReadLayout(this, SettingsPath());
  values_->ReadSettings();
  Values1->setChecked(values_->PanelShown());
}

void TFrameForm::FormDestroy(QObject*) {
  platform::WriteProfileString(SettingsPath(), kFontSection, kFontKey, Font.family());
  Recent.Write(SettingsPath());
  WriteLayout(this, SettingsPath());
}

void TFrameForm::New1Click(QObject*) { new TEditForm(this); }

void TFrameForm::Open1Click(QObject*) {
  if (!OpenFileDialog.Execute()) return;
  OpenDocument(OpenFileDialog.FileName);
}

TEditForm* TFrameForm::OpenDocument(const QString& path) {
  // EnterFolderOf gives the full path and makes its folder current; the file joins the recent list
  // only after its window opens without failing.
  const QString full = platform::EnterFolderOf(path);
  TEditForm* window = TEditForm::OpenNew(*this, full);
  Recent.Add(full);
  return window;
}

namespace {

// The start of the 1-based line, clamped to the lines there are; the empty end after a
// final line break is no line of its own.
void PutCaretOnLine(platform::TPlainEditor& editor, int line) {
  const QTextDocument* document = editor.document();
  int lines = document->blockCount();
  // "a\nb\n" makes three blocks and the last is empty (length 1), so it counts as two lines.
  if (lines > 1 && document->lastBlock().length() == 1) --lines;
  const int index = std::clamp(line, 1, lines) - 1;
  QTextCursor cursor(document->findBlockByNumber(index));
  editor.setTextCursor(cursor);
  editor.centerCursor();
}

}  // namespace

TEditForm* TFrameForm::WindowHoldingFile(const QString& path) const {
  // Only a window whose name is a full path holds a file; "Untitled" and the like do not.
  for (TEditForm* window : DocumentWindows())
    if (QFileInfo(window->FileName()).isAbsolute() && platform::SameFile(window->FileName(), path))
      return window;
  return nullptr;
}

TEditForm* TFrameForm::ShowDocument(const QString& path) {
  // A file already open is shown as it stands instead of being read again.
  TEditForm* window = WindowHoldingFile(path);
  if (!window) return OpenDocument(path);
  // Its edits stay as they are; the folder becomes current as an opening would make it.
  Recent.Add(platform::EnterFolderOf(path));
  ClientArea->setActiveSubWindow(window);
  window->Editor->setFocus();
  return window;
}

void TFrameForm::OpenFiles(const std::vector<FileArgument>& files) {
  // Every opening changes the current folder, so relative names are resolved first.
  std::vector<FileArgument> absolute = files;
  for (FileArgument& file : absolute) file.path = QFileInfo(file.path).absoluteFilePath();
  // Each file has its own Guard, so a failure with one file doesn't stop the others. The last file
  // shown ends up active.
  for (const FileArgument& file : absolute) {
    Application().Guard([&] {
      TEditForm* window = ShowDocument(file.path);
      if (file.line > 0) PutCaretOnLine(*window->Editor, file.line);
    });
  }
}

void TFrameForm::OpenDroppedFiles(const QStringList& files) {
  std::vector<FileArgument> opened;
  for (const QString& file : files) opened.push_back({file, 0});
  OpenFiles(opened);
}

void TFrameForm::ReopenFile(const QString& path) {
  // A file that no longer exists leaves the recent list before Fail reports it.
  if (!QFileInfo::exists(path)) {
    Recent.Remove(path);
    Fail(kCannotOpenFile, path.toStdString());
  }
  ShowDocument(path);
}

void TFrameForm::Exit1Click(QObject*) { close(); }

void TFrameForm::Tile1Click(QObject*) { ClientArea->tileSubWindows(); }

void TFrameForm::Cascade1Click(QObject*) { ClientArea->cascadeSubWindows(); }

void TFrameForm::Arrangeicons1Click(QObject*) { platform::ArrangeIcons(ClientArea); }

void TFrameForm::Values1Click(QObject*) { values_->SetPanelShown(!values_->PanelShown()); }

void TFrameForm::AskTables() { values_->AskTables(); }

bool TFrameForm::LineValuesShown() const { return values_->LineValuesShown(); }

void TFrameForm::ShowLineValues(bool on) {
  values_->SetLineValuesShown(on);
  // The setting is stored, then applied to every open document window.
  for (TEditForm* window : DocumentWindows()) window->ShowLineValues(on);
}

// The Values panel and the encoding status follow the active document, and watch nothing when no
// document window is active.
void TFrameForm::WatchActiveWindow() {
  TEditForm* active = qobject_cast<TEditForm*>(ClientArea->activeSubWindow());
  if (active) {
    values_->Watch(&active->Doc(), active->Editor);
  } else {
    values_->Watch(nullptr, nullptr);
  }
  encodingStatus_->Watch(active ? &active->Doc() : nullptr);
}

void TFrameForm::About1Click(QObject*) {
  Application().MessageBox(QStringLiteral(
      TALLYMAKER_RELEASE_NAME "\n"
      "A plain-text editor that values letters, words, lines and documents\n"
      "by the rules of \"rules.txt\"."));
}

void TFrameForm::AskIgnoreColumns() {
  const std::optional<QString> entry =
      Application().dialogs().InputBox(QStringLiteral("Ignore"), QStringLiteral("Columns"),
                                       QStringLiteral("9"));
  // Cancel sets ColumnStart to 0 instead of keeping its previous value.
  if (!entry) {
    ColumnStart = 0;
    return;
  }
  ColumnStart = ColumnStartFromEntry(entry->toStdString());
}

QList<TEditForm*> TFrameForm::DocumentWindows() const {
  QList<TEditForm*> windows;
  const auto history = ClientArea->subWindowList(QMdiArea::ActivationHistoryOrder);
  // Reversing the activation history puts the most recently active window first; sub-windows that
  // are not TEditForm are skipped.
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (auto* form = qobject_cast<TEditForm*>(*it)) windows.append(form);
  return windows;
}

void TFrameForm::UpdateMenuBar() {
  TEditForm* active = nullptr;
  const auto windows = ClientArea->subWindowList();
  if (!windows.isEmpty()) {
    QMdiSubWindow* current = ClientArea->currentSubWindow();
    // When there is no current sub-window, or it is no longer listed, the most recently active
    // document window supplies the menu. With none, only the frame's menu is shown.
    if (!current || !windows.contains(current)) current = DocumentWindows().value(0);
    active = qobject_cast<TEditForm*>(current);
  }
  platform::ShowMergedMenu(menuBar(), MainMenu1, active ? &active->MainMenu1 : nullptr);
}

bool TFrameForm::CloseQueryAll() {
  // Asks the most recently active window first and stops at the first refusal, so later windows
  // are not asked.
  for (TEditForm* window : DocumentWindows()) {
    bool canClose = true;
    window->FormCloseQuery(window, canClose);
    if (!canClose) return false;
  }
  return true;
}

void TFrameForm::CommitDataRequest(platform::SaveRequest& Request) {
  // Without interaction nothing is asked and nothing is cancelled.
  if (!Request.AllowsInteraction()) return;
  bool agreed = false;
  // A failure while saving calls the end off as a Cancel does: the changes are not safe.
  Application().Guard([&] { agreed = CloseQueryAll(); });
  if (agreed) {
    // The agreement is kept so that the close that follows doesn't ask the windows again.
    sessionAgreement_.Agree();
  } else {
    sessionAgreement_.Forget();
    Request.Cancel();
  }
}

void TFrameForm::closeEvent(QCloseEvent* event) {
  // A session agreement skips asking. Otherwise a failure inside CloseQueryAll leaves canClose
  // false, so the frame stays open.
  bool canClose = sessionAgreement_.Holds();
  if (!canClose) Application().Guard([&] { canClose = CloseQueryAll(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  // Accepting the close ends the whole application.
  Application().Terminate();
}

}  // namespace tally::shell
