#include "Document.h"

#include <QPlainTextDocumentLayout>

#include "platform/DocumentCodec.h"
#include "platform/PathNames.h"
#include "tally/file_io.h"

namespace tally::shell {

namespace {

QTextDocument* PlainTextDocument(QObject* parent) {
  auto* text = new QTextDocument(parent);
  text->setDocumentLayout(new QPlainTextDocumentLayout(text));
  return text;
}

}  // namespace

Document::Document(QObject* parent)
    : QObject(parent),
      FileName(QStringLiteral("Untitled")),
      text_(PlainTextDocument(this)),
      values_(text_) {}

void Document::SetEncoding(DocumentEncoding encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  values_.SetEncoding(encoding.Valued());
  emit EncodingChanged(encoding);
}

std::string Document::Bytes() const {
  return platform::EncodeDocument(text_->toRawText(), encoding_.Valued());
}

std::string Document::FileBytes() const {
  return platform::EncodeDocument(text_->toRawText(), encoding_, lineBreaks_);
}

void Document::Write(const QString& path) const {
  WriteFileBytes(platform::LocalPath(path), FileBytes());
}

}  // namespace tally::shell
