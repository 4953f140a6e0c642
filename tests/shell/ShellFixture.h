#pragma once
// A frame window in a temporary folder with scripted dialogs; the settings file and the
// documents live in that folder, which is also the current directory. XDG_CONFIG_HOME
// points into a temporary folder of its own, so a test never touches the user's settings;
// XDG_DATA_HOME as well, so the user's tables folder is the test's.
#include <QDir>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "window/MDIEdit.h"
#include "frame/MDIFrame.h"
#include "platform/Application.h"
#include "platform/RecordingLauncher.h"
#include "platform/ScriptedDialogs.h"

namespace tally::test {

using platform::ConfirmAnswer;
using platform::ScriptedDialogs;

std::string ReadBytes(const QString& path);
// The settings file's text without the frame's layout, which every shutdown writes last.
std::string WithoutLayout(std::string text);
void WriteBytes(const QString& path, const std::string& bytes);
// Key presses that carry any text, one character each (QTest's only know ASCII).
void Type(QWidget* widget, const QString& text);

class ShellFixture {
 public:
  ShellFixture();
  ~ShellFixture();

  // Writes the default rules file and creates the frame window (reading the settings file).
  shell::TFrameForm* StartFrame();
  // The user's tables folder, made on first use.
  QString TablesFolder() const;
  // Destroys the frame window (writing the settings file).
  void StopFrame();

  QString Path(const QString& name) const { return dir.filePath(name); }
  // The most recently active document window.
  shell::TEditForm* Newest() const;
  // Writes the file and opens it through File, Open.
  shell::TEditForm* Open(const QString& name, const std::string& bytes);
  // A new window holding text, typed in.
  shell::TEditForm* NewWith(const QString& text);
  QString SettingsPath() const { return Path(QStringLiteral("tallymaker.INI")); }
  // Error boxes shown so far, their texts only.
  QStringList Errors() const;

  QTemporaryDir dir;
  QTemporaryDir configHome;
  QTemporaryDir dataHome;
  ScriptedDialogs dialogs;
  // Nothing is started; the launcher records. The system has no printer until a test
  // gives it one.
  platform::RecordingLauncher launcher;
  std::unique_ptr<platform::TApplication> application;
  shell::TFrameForm* frame = nullptr;

 private:
  QString previousDir_;
  QByteArray previousConfigHome_;
  QByteArray previousDataHome_;
};

// Lets deferred deletions (closed windows) happen.
void ProcessDeletions();

// The window's document lines (not display lines, whatever the word wrap) in its
// encoding, without their breaks.
std::vector<std::string> Lines(const shell::TEditForm& window);
// The selected text in the window's encoding, line breaks as CR LF.
std::string SelectedBytes(const shell::TEditForm& window);

// A document window with the given text typed into it (so it counts as changed).
shell::TEditForm* NewChangedWindow(shell::TFrameForm* frame, const QString& text);

// A window's text and caret as a test reads and moves them: the text through its
// document, the caret and the selection (the view's) in this one place.
QString Text(const shell::TEditForm& window);  // line breaks '\n'
int TextLength(const shell::TEditForm& window);  // each line break counted as one
// A document file's bytes of text (UTF-8) replace the whole text, unchanged after.
void LoadText(shell::TEditForm& window, const QString& text);
QTextCursor Caret(const shell::TEditForm& window);
void SetCaret(shell::TEditForm& window, const QTextCursor& caret);
void MoveCaret(shell::TEditForm& window, QTextCursor::MoveOperation move,
               QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
// Selects [from, to) of the text; to before from leaves the caret at to.
void Select(shell::TEditForm& window, int from, int to);
// Puts text in at the caret, over the selection, as one edit (as a paste does, without
// the clipboard).
void InsertText(shell::TEditForm& window, const QString& text);

}  // namespace tally::test
