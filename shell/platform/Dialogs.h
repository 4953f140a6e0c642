#pragma once
// Every modal interaction of the program goes through this interface, so that the
// desktop shows real dialogs and the tests script the answers.
#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace tally::platform {

enum class ConfirmAnswer { Yes, No, Cancel };

struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  QString filter;      // "description|pattern|description|pattern..."
  QString defaultExt;  // as designed, e.g. "*.txt" or "txt"
  QString fileName;    // proposed; empty for none
  bool noReadOnlyReturn = false;  // a read-only file or folder is not accepted
};

// One table offered in the tables dialog.
struct TableChoice {
  QString name;
  QString detail;  // the file's path, or why it cannot be read
  bool readable = true;
  bool checked = false;
  QString description;  // the table's first line, when it has one
};

// A modal progress dialog with Cancel, shown for as long as the object lives.
class ProgressDialog {
 public:
  virtual ~ProgressDialog() = default;
  // Shows done (the share of the work done, 0 to 1) and lets the windows repaint. False
  // once the user has cancelled.
  virtual bool Update(double done) = 0;
};

// The file's full path; its folder becomes the process's current directory, as when the
// file is chosen in a file dialog.
QString EnterFolderOf(const QString& path);

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // No icon, one OK button.
  virtual void MessageBox(const QString& caption, const QString& text) = 0;
  // Error icon, one OK button.
  virtual void ErrorBox(const QString& caption, const QString& text) = 0;
  // Caption "Confirm", question icon, "&Yes" (default), "&No", "Cancel" (also Escape).
  virtual ConfirmAnswer Confirm(const QString& text) = 0;
  // nullopt when cancelled. The value is offered selected.
  virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                          const QString& value) = 0;

  // The chosen file as a full path, or nullopt when cancelled. The chosen file's folder
  // becomes the process's current directory, where the program's bare file names
  // ("rules.txt", "results.txt") then live.
  std::optional<QString> ChooseFile(const FileDialogRequest& request);

  // The font dialog, offering font; the font chosen, or nullopt when cancelled.
  virtual std::optional<QFont> ChooseFont(const QFont& font) = 0;
  // The print dialog (printer with its properties, copies; no page range, no selection,
  // no printing to a file) and the printer-setup dialog (printer, paper, orientation).
  // On OK the choice is in printer and the answer is true; on cancel printer is as it was.
  virtual bool PrintDialog(QPrinter& printer) = 0;
  virtual bool PrinterSetupDialog(QPrinter& printer) = 0;
  // The tables dialog: a check box for every readable table, every other one shown with
  // its error. The check marks after OK, one per table in order; nullopt when cancelled.
  virtual std::optional<std::vector<bool>> ChooseTables(const std::vector<TableChoice>& tables) = 0;
  // The progress of long work on the interface thread; the work calls Update often.
  virtual std::unique_ptr<ProgressDialog> ShowProgress(const QString& caption,
                                                       const QString& text) = 0;

 protected:
  virtual std::optional<QString> ExecuteFileDialog(const FileDialogRequest& request) = 0;
};

}  // namespace tally::platform
