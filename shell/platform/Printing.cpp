#include "platform/Printing.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "tally/error.h"

namespace tally::platform {

namespace {
constexpr qsizetype kJobNameLength = 31;
}

bool ProgramPrinter::SystemDefaultPrinter(QPrinter& printer) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}

ProgramPrinter::ProgramPrinter(DefaultPrinter systemDefault)
    : systemDefault_(std::move(systemDefault)) {}

ProgramPrinter::~ProgramPrinter() = default;

QPrinter& ProgramPrinter::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!chosen_ && !systemDefault_(*printer_))
    throw Error("There is no default printer currently selected");
  return *printer_;
}

bool ProgramPrinter::HasPrinter() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return chosen_ || systemDefault_(*printer_);
}

QString PrintJobName(const QString& documentName) {
  QString name = documentName.left(kJobNameLength);
  if (name.size() == kJobNameLength && name.back().isHighSurrogate()) name.chop(1);
  return name;
}

void PrintEditorText(QPrinter& printer, const QPlainTextEdit& editor, const QString& jobName) {
  printer.setDocName(jobName);
  printer.setFullPage(false);
  const QPageLayout layout = printer.pageLayout();
  printer.setPageMargins(layout.minimumMargins(), layout.units());

  QPainter painter;
  if (!painter.begin(&printer)) throw Error("Cannot print");
  painter.setPen(editor.palette().color(QPalette::Text));
  const QRectF area = printer.pageRect(QPrinter::DevicePixel);
  const qreal scale = static_cast<qreal>(printer.logicalDpiX()) / editor.logicalDpiX();

  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(editor.tabStopDistance() * scale);
  const QFont font = editor.font();

  qreal y = 0;
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
    QTextLayout lines(block.text(), font, &printer);
    lines.setTextOption(option);
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine())
      line.setLineWidth(area.width());
    lines.endLayout();
    for (int i = 0; i < lines.lineCount(); ++i) {
      const QTextLine line = lines.lineAt(i);
      // A line that does not fit goes whole onto the next page; one taller than a page
      // stands alone on its own.
      if (y > 0 && y + line.height() > area.height()) {
        printer.newPage();
        y = 0;
      }
      line.draw(&painter, QPointF(0, y));
      y += line.height();
    }
  }
  painter.end();
}

void ExportEditorTextAsPdf(const QPlainTextEdit& editor, const QString& path,
                           const QString& jobName) {
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(path);
  try {
    PrintEditorText(pdf, editor, jobName);
  } catch (const Error&) {
    Fail(kCannotCreateFile, path.toStdString());
  }
}

}  // namespace tally::platform
