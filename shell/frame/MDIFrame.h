#pragma once
// The frame window: start and shutdown, the frame menu, New and Open, the arrangement of
// the document windows, the settings file and the column dialog.
#include <QFont>
#include <QMainWindow>
#include <cstdint>

#include "frame/CommandLine.h"
#include "window/EditHost.h"
#include "window/RecentFiles.h"
#include "platform/FileDialogs.h"
#include "platform/MenuMerge.h"
#include "platform/SessionEnd.h"
#include "platform/WindowOwnership.h"

class QMdiArea;
class QMdiSubWindow;

namespace tally::shell {

class FrameValues;
class EncodingStatus;
class UnvaluedStatus;
class TEditForm;

class TFrameForm : public QMainWindow, public EditHost {
  Q_OBJECT

 public:
  // Runs FormCreate; the frame becomes the program-wide FrameForm.
  TFrameForm();
  // Runs FormDestroy, then destroys every window the frame owns, without asking.
  ~TFrameForm() override;

  platform::TMainMenu MainMenu1;
  QMenu* File1;
  QAction* New1;
  QAction* Open1;
  QMenu* Reopen1;
  QAction* N1;
  QAction* Exit1;
  QMenu* Window1;
  QAction* Tile1;
  QAction* Cascade1;
  QAction* Arrangeicons1;
  QAction* Values1;
  platform::TOpenDialog OpenFileDialog;
  QMenu* Help1;
  QAction* About1;

  // The current font; only its name is kept between runs.
  QFont Font;
  // The client area that holds the document windows.
  QMdiArea* ClientArea;

  // Below 1 the enumeration reads whole lines; otherwise each line from this 1-based
  // column. Set only by AskIgnoreColumns.
  int32_t ColumnStart = 0;

  void Exit1Click(QObject* Sender) override;
  void New1Click(QObject* Sender) override;
  void Tile1Click(QObject* Sender);
  void Cascade1Click(QObject* Sender);
  void Arrangeicons1Click(QObject* Sender);
  void Values1Click(QObject* Sender);
  void Open1Click(QObject* Sender) override;
  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void About1Click(QObject* Sender);
  // The desktop session is about to end: the same questions as Exit, and a Cancel calls
  // the end off where the session manager lets the program ask.
  void CommitDataRequest(platform::SaveRequest& Request);

  // Opens the file in a new document window as File, Open does (its folder becomes the
  // current one) and puts it first in File, Reopen. A file that cannot be opened leaves
  // no window and fails with "Cannot open file %s".
  TEditForm* OpenDocument(const QString& path);
  // The document window that holds this file (the same file, however the path is
  // spelled), or nullptr.
  TEditForm* WindowHoldingFile(const QString& path) const;
  // The window that holds the file brought to the front, or else OpenDocument.
  TEditForm* ShowDocument(const QString& path);
  // Shows each file in turn by ShowDocument, each failure shown in its own error box; the
  // last window is active, its caret at the start of the line asked for (clamped).
  void OpenFiles(const std::vector<FileArgument>& files);
  // Files dropped on the frame or on a document window: each as by ShowDocument.
  void OpenDroppedFiles(const QStringList& files) override;
  // File, Reopen (by ShowDocument): a file that no longer exists leaves the list with
  // "Cannot open file %s".
  void ReopenFile(const QString& path) override;
  // The files last opened or saved, for File, Reopen.
  RecentFiles Recent;
  RecentFiles& RecentFileList() override { return Recent; }

  // Asks for the number of leading columns to skip and sets ColumnStart.
  void AskIgnoreColumns() override;
  int32_t ReportColumnStart() const override { return ColumnStart; }
  QFont& CurrentFont() override { return Font; }
  QMdiArea* DocumentArea() override { return ClientArea; }
  void AskTables() override;
  bool LineValuesShown() const override;
  void ShowLineValues(bool on) override;

  // The Values panel, the status bar and the choices behind them.
  FrameValues& Values() override { return *values_; }
  EncodingStatus& EncodingField() { return *encodingStatus_; }
  UnvaluedStatus& UnvaluedField() { return *unvaluedStatus_; }

  // The document windows, the most recently active first.
  QList<TEditForm*> DocumentWindows() const;

  platform::OwnedWindows& Owned() override { return owned_; }

  // Shows the merged menu bar of the active document window, or the frame's own.
  void UpdateMenuBar();

  QString SettingsPath() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The close queries of every document window, the most recently active first; the
  // first refusal stops.
  bool CloseQueryAll();

  // Shows the active document window in the panel and the status bar.
  void WatchActiveWindow();

  platform::OwnedWindows owned_;
  FrameValues* values_ = nullptr;
  EncodingStatus* encodingStatus_ = nullptr;
  UnvaluedStatus* unvaluedStatus_ = nullptr;
  platform::SessionAgreement sessionAgreement_;
  int designedWindowItems_ = 0;
};

// The one frame window, from its creation until shutdown.
extern TFrameForm* FrameForm;

}  // namespace tally::shell
