#pragma once
// One text document: its text, its file, its encoding, whether it changed since it was
// saved, and its lines' values under each rule table. Windows, margins, panels and bars
// are views of it; none of them keeps a copy of this state.
#include <QObject>
#include <QString>
#include <QTextDocument>
#include <string>
#include <vector>

#include "DocumentValues.h"
#include "tally/encoding.h"

namespace tally::shell {

class Document : public QObject {
  Q_OBJECT

 public:
  explicit Document(QObject* parent = nullptr);

  // The text; an editor shows it by taking it as its own document.
  QTextDocument* Text() const { return text_; }

  // The document's file: a path as given, or "Untitled" while it has none.
  QString FileName;

  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding encoding);

  bool Modified() const { return text_->isModified(); }
  void SetModified(bool modified) { text_->setModified(modified); }

  // The document as its file holds it: the document's encoding, every line break CR LF.
  std::string Bytes() const;
  // Writes Bytes() to the file, replacing it whole. Fails with "Cannot create file %s".
  void Write(const QString& path) const;

  DocumentValues& Values() { return values_; }

 signals:
  void EncodingChanged(TextEncoding encoding);

 private:
  QTextDocument* text_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  DocumentValues values_;
};

}  // namespace tally::shell
