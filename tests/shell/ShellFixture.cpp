/*
 * Test helpers that drive the editor's frame and document windows. ShellFixture's constructor
 * moves the current directory and the XDG config and data homes into temporary folders, then
 * builds the application with scripted dialogs and a recording launcher; its destructor undoes
 * this in reverse. StartFrame must run before Open, NewWith and Newest, which reach the windows
 * through frame. The free functions read a window's text through its document and move the caret
 * and selection through its editor widget.
 */
#include "ShellFixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include "document/Document.h"
#include "platform/DocumentCodec.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"

namespace tally::test {

void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // Key_unknown with the character as event text lets any character through, not only the keys
    // that have a Qt key code.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

std::string WithoutLayout(std::string text) {
  const std::size_t at = text.find("[Layout]");
  // Everything from the first "[Layout]" to the end is cut. Without one, the text comes back
  // whole.
  if (at != std::string::npos) text.erase(at);
  return text;
}

std::string ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be read gives "<missing>", so a comparison fails on a visible value rather
  // than on an empty string.
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  // qFatal ends the test program when the file cannot be opened for writing.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The old values are taken before the body changes them. qgetenv gives a null array for an unset
// variable, and the destructor relies on that.
ShellFixture::ShellFixture()
    : previousDir_(QDir::currentPath()),
      previousConfigHome_(qgetenv("XDG_CONFIG_HOME")),
      previousDataHome_(qgetenv("XDG_DATA_HOME")) {
  QDir::setCurrent(dir.path());
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  // The application is made only after the current directory and both variables point at the
  // temporary folders.
  application = std::make_unique<platform::TApplication>(dialogs);
  application->ExeName = Path(QStringLiteral("tallymaker"));
  application->SetLauncher(launcher);
  // The default printer callback returns false, so the system starts with no printer.
  application->printer().SetSystemDefault([](QPrinter&) { return false; });
}

ShellFixture::~ShellFixture() {
  // The frame and then the application go first, while the temporary folders and environment are
  // still in place.
  StopFrame();
  application.reset();
  QDir::setCurrent(previousDir_);
  // A null saved value means the variable was unset, so it is unset again rather than set to an
  // empty value.
  if (previousConfigHome_.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", previousConfigHome_);
  if (previousDataHome_.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", previousDataHome_);
  // Folders the tests made read-only must be removable again.
  QDir root(dir.path());
  // Only the root and its direct subfolders get owner permissions back. The QTemporaryDir members
  // remove the folders after this body ends.
  for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    QFile::setPermissions(root.filePath(sub), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
  QFile::setPermissions(dir.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

shell::TFrameForm* ShellFixture::StartFrame() {
  // Every selection change reads the rules file; without one each would open a window.
  WriteBytes(Path(QStringLiteral("rules.txt")), std::string(DefaultRulesText()));
  frame = new shell::TFrameForm();
  frame->show();
  return frame;
}

// value(0) gives nullptr when no document window exists.
shell::TEditForm* ShellFixture::Newest() const { return frame->DocumentWindows().value(0); }

shell::TEditForm* ShellFixture::Open(const QString& name, const std::string& bytes) {
  WriteBytes(Path(name), bytes);
  // The answer is queued before the action fires, so the Open dialog returns this path.
  dialogs.AnswerFile(Path(name));
  frame->Open1->trigger();
  return Newest();
}

shell::TEditForm* ShellFixture::NewWith(const QString& text) {
  frame->New1->trigger();
  shell::TEditForm* w = Newest();
  InsertText(*w, text);
  return w;
}

QString ShellFixture::TablesFolder() const {
  const QString folder = QDir(dataHome.path()).filePath(QStringLiteral("tallymaker/tables"));
  QDir().mkpath(folder);
  return folder;
}

void ShellFixture::StopFrame() {
  // Does nothing without a frame, so the destructor can call it after a test already did.
  if (!frame) return;
  frame->hide();
  delete frame;
  frame = nullptr;
  ProcessDeletions();
}

QStringList ShellFixture::Errors() const {
  QStringList errors;
  for (const auto& q : dialogs.AskedOf(ScriptedDialogs::Kind::Error)) errors << q.text;
  return errors;
}

void ProcessDeletions() {
  // Deferred deletions are sent explicitly, because processEvents alone does not carry them out
  // here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

std::vector<std::string> Lines(const shell::TEditForm& window) {
  const std::string bytes = window.Doc().Bytes();
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(bytes)) lines.emplace_back(line);
  return lines;
}

std::string SelectedBytes(const shell::TEditForm& window) {
  // The editor's selection is turned into bytes by the document's encoding.
  return platform::EncodeDocument(Caret(window).selectedText(), window.Doc().Encoding());
}

shell::TEditForm* NewChangedWindow(shell::TFrameForm* frame, const QString& text) {
  // The slot is called directly, and frame must not be null.
  frame->New1Click(nullptr);
  auto* window = frame->DocumentWindows().value(0);
  InsertText(*window, text);
  return window;
}

QString Text(const shell::TEditForm& window) { return window.Doc().PlainText(); }

int TextLength(const shell::TEditForm& window) {
  // characterCount includes the final paragraph separator, so "ab" gives 3 − 1 = 2.
  return window.Doc().Text()->characterCount() - 1;
}

void LoadText(shell::TEditForm& window, const QString& text) {
  // toStdString hands the text over as UTF-8.
  window.Doc().Load(text.toStdString());
}

QTextCursor Caret(const shell::TEditForm& window) { return window.Editor->textCursor(); }

void SetCaret(shell::TEditForm& window, const QTextCursor& caret) {
  window.Editor->setTextCursor(caret);
}

void MoveCaret(shell::TEditForm& window, QTextCursor::MoveOperation move,
               QTextCursor::MoveMode mode) {
  window.Editor->moveCursor(move, mode);
}

void Select(shell::TEditForm& window, int from, int to) {
  // The cursor is built on the document, then made the editor's cursor. KeepAnchor on the second
  // position makes from the anchor and to the caret.
  QTextCursor caret(window.Doc().Text());
  caret.setPosition(from);
  caret.setPosition(to, QTextCursor::KeepAnchor);
  SetCaret(window, caret);
}

void InsertText(shell::TEditForm& window, const QString& text) {
  window.Editor->insertPlainText(text);
}

}  // namespace tally::test
