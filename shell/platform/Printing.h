#pragma once
// The program-wide printer, and a document's text printed on it.
#include <QString>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPrinter;

namespace tally::platform {

// The one printer of the program: at first the system's default printer, then the
// printer and settings chosen last in a print or printer-setup dialog of any window.
class ProgramPrinter {
 public:
  // Points a printer at the system's default printer; false when no printer is installed
  // or none is the default.
  using DefaultPrinter = std::function<bool(QPrinter&)>;
  static bool SystemDefaultPrinter(QPrinter& printer);

  explicit ProgramPrinter(DefaultPrinter systemDefault = SystemDefaultPrinter);
  ~ProgramPrinter();
  ProgramPrinter(const ProgramPrinter&) = delete;
  ProgramPrinter& operator=(const ProgramPrinter&) = delete;

  // The printer for a dialog or a print job. Fails with "There is no default printer
  // currently selected" while no dialog has chosen one and the system has no default.
  QPrinter& Printer();
  // Whether Printer() has a printer to give.
  bool HasPrinter();
  // A dialog's OK: its printer and settings serve every later print.
  void Chosen() { chosen_ = true; }

  // Where the system's default printer comes from (tests point it at a PDF file).
  void SetSystemDefault(DefaultPrinter systemDefault) { systemDefault_ = std::move(systemDefault); }

 private:
  DefaultPrinter systemDefault_;
  std::unique_ptr<QPrinter> printer_;
  bool chosen_ = false;
};

// A print job's name: the first 31 characters of the document's name.
QString PrintJobName(const QString& documentName);

// Prints the editor's whole text as one job: the whole printable area with no margins of
// our own, the editor's font and tab stops, lines wrapped at the page width whatever the
// editor's word wrap, each line whole on one page, page after page until the text ends.
// Fails with "Cannot print" when the printer cannot start the job.
void PrintEditorText(QPrinter& printer, const QPlainTextEdit& editor, const QString& jobName);

// The same pages as PrintEditorText, written as a PDF file. Fails with "Cannot create file
// %s" when the file cannot be written.
void ExportEditorTextAsPdf(const QPlainTextEdit& editor, const QString& path,
                           const QString& jobName);

}  // namespace tally::platform
