#pragma once
// What a document window asks of the frame window that holds it. The document window
// knows the frame only through this, so the frame alone includes the window's header.
#include <QFont>
#include <QStringList>
#include <cstdint>

#include "platform/WindowOwnership.h"

class QMdiArea;
class QObject;

namespace tally::shell {

class FrameValues;
class RecentFiles;

// The host owns the windows it makes (New, Open); each window is handed its host when it
// is made, and the windows it makes itself share it.
class EditHost : public platform::WindowOwner {
 public:
  virtual void New1Click(QObject* Sender) = 0;
  virtual void Open1Click(QObject* Sender) = 0;
  virtual void Exit1Click(QObject* Sender) = 0;
  // Asks for the number of leading columns to skip.
  virtual void AskIgnoreColumns() = 0;
  // Below 1 the enumeration reads whole lines; otherwise each line from this 1-based column.
  virtual int32_t ReportColumnStart() const = 0;
  // The current font; only its name is kept between runs.
  virtual QFont& CurrentFont() = 0;
  // Where document windows live.
  virtual QMdiArea* DocumentArea() = 0;
  // Lets the user choose the tables shown beside "rules.txt".
  virtual void AskTables() = 0;
  // Whether the document windows show the line-values margin; the choice is kept.
  virtual bool LineValuesShown() const = 0;
  virtual void ShowLineValues(bool on) = 0;
  // The files last opened or saved, for File, Reopen.
  virtual RecentFiles& RecentFileList() = 0;
  // File, Reopen of one of them.
  virtual void ReopenFile(const QString& path) = 0;
  // Files dropped on a document window open as with File, Open.
  virtual void OpenDroppedFiles(const QStringList& files) = 0;
  // The settings file, for every choice the program keeps.
  virtual QString SettingsPath() const = 0;
  // "rules.txt" and the chosen tables, which every window and view shares, and the
  // choices of the views of values (the margin's table).
  virtual FrameValues& Values() = 0;
};

// The font the windows are designed with, before the settings file names its family: the
// frame's Font at start, and each new document window's editor font but for the family.
QFont DesignedFont();

}  // namespace tally::shell
