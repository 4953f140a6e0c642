#include "document/Document.h"

#include <optional>

#include "platform/DirectionalTextLayout.h"
#include "platform/DocumentCodec.h"
#include "platform/PathNames.h"
#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/fixed_names.h"

namespace tally::shell {

const QString kUntitled = QStringLiteral("Untitled");

namespace {

constexpr std::string_view kNotUtf8 =
    "%s cannot be read as UTF-8: its bytes would not be saved back as they are";

QTextDocument* PlainTextDocument(QObject* parent) {
  auto* text = new QTextDocument(parent);
  text->setDocumentLayout(new platform::DirectionalTextLayout(text));
  return text;
}

}  // namespace

Document::Document(QObject* parent)
    : QObject(parent),
      text_(PlainTextDocument(this)),
      file_(kUntitled, DocumentFile::Naming::AsGiven),
      values_(text_) {}

bool Document::HasFile() const { return FileName() != kUntitled; }

void Document::Name(const QString& name, DocumentFile::Naming naming) {
  file_ = DocumentFile(name, naming);
}

std::string Document::ReadFile(const QString& name, DocumentFile::Naming naming) {
  const std::string path = platform::LocalPath(name);
  return naming == DocumentFile::Naming::Fixed ? ReadFixedNameFile(path)
                                               : ReadRegularFileBytes(path);
}

void Document::Open(const QString& name, std::string_view bytes, DocumentFile::Naming naming) {
  Load(bytes);
  Name(name, naming);
}

void Document::Load(std::string_view bytes) {
  const platform::DecodedDocument doc = platform::DecodeDocument(bytes);
  LoadText(doc.text, doc.encoding, doc.lineBreaks);
}

void Document::Reload(DocumentEncoding encoding) {
  // The file the document stands for, wherever the current folder has moved since.
  const std::string bytes = ReadRegularFileBytes(file_.Path());
  const std::optional<platform::DecodedDocument> doc = platform::DecodeDocumentAs(bytes, encoding);
  if (!doc) Fail(kNotUtf8, FileName().toStdString());
  LoadText(doc->text, doc->encoding, doc->lineBreaks);
}

void Document::LoadText(const QString& text, DocumentEncoding encoding,
                        LineBreakStyle lineBreaks) {
  // The encoding first: the listeners of the new text value it in that encoding.
  SetEncoding(encoding);
  lineBreaks_ = lineBreaks;
  emit TextLoading();
  text_->setPlainText(text);
  text_->setModified(false);
  emit TextLoaded();
}

void Document::SetEncoding(DocumentEncoding encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  values_.SetEncoding(encoding.Valued());
  emit EncodingChanged(encoding);
}

std::string Document::Bytes() const { return values_.Bytes(); }

bool Document::BytesAtHand() const { return values_.LinesInStep(); }

std::string Document::FileBytes() const {
  return platform::EncodeDocument(text_->toRawText(), encoding_, lineBreaks_);
}

void Document::Write() {
  file_.Write(FileBytes());
  SetModified(false);
}

}  // namespace tally::shell
