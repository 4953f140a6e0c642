#pragma once
// One text document: its text, its file, its encoding and line breaks, whether it
// changed since it was saved, and its lines' values under each rule table. Windows,
// margins, panels and bars are views of it; none of them keeps a copy of this state.
#include <QObject>
#include <QString>
#include <QTextDocument>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentFile.h"
#include "document/DocumentValues.h"
#include "tally/code_pages.h"
#include "tally/encoding.h"
#include "tally/text_lines.h"

namespace tally::shell {

// The name of a document that stands for no file.
extern const QString kUntitled;

class Document : public QObject {
  Q_OBJECT

 public:
  explicit Document(QObject* parent = nullptr);

  // The text; an editor shows it by taking it as its own document.
  QTextDocument* Text() const { return text_; }
  // The text with every line break '\n'.
  QString PlainText() const { return text_->toPlainText(); }

  // The document's name: a file's path as given, or "Untitled" while it has none.
  const QString& FileName() const { return file_.Name(); }
  // Whether the document stands for a file: its name is anything but "Untitled", compared
  // character for character.
  bool HasFile() const;
  // Gives the document a name and fixes the file it stands for (DocumentFile).
  void Name(const QString& name, DocumentFile::Naming naming = DocumentFile::Naming::AsGiven);
  const DocumentFile& File() const { return file_; }

  // The bytes of the named file, read as a document's file is read: only a regular file,
  // never waiting on a FIFO or device; a fixed name ("rules.txt") under the fixed-name
  // rule, never through another user's link. Fails with "Cannot open file %s". Reading
  // comes before any window is made or changed, so a file that cannot be read leaves
  // nothing behind that could save over it.
  static std::string ReadFile(const QString& name,
                              DocumentFile::Naming naming = DocumentFile::Naming::AsGiven);
  // The bytes ReadFile gave of the named file become the document (Load), which takes
  // the name (Name).
  void Open(const QString& name, std::string_view bytes,
            DocumentFile::Naming naming = DocumentFile::Naming::AsGiven);
  // A document file's bytes replace the whole text, which counts as unchanged; the
  // document takes the file's encoding and line breaks. Nothing of it can be undone.
  void Load(std::string_view bytes);
  // Reads File() again in the encoding given, which the document is then written in.
  // Fails with "Cannot open file %s", or when the bytes would not come back unchanged
  // in that encoding (UTF-8 only); the document is then as it was.
  void Reload(DocumentEncoding encoding);

  // How the engine reads the text: a code page's text is valued as UTF-8.
  TextEncoding Encoding() const { return encoding_.Valued(); }
  // What the file is written in.
  DocumentEncoding FileEncoding() const { return encoding_; }
  void SetEncoding(DocumentEncoding encoding);

  // The line breaks of the document's file, which it is written back with.
  LineBreakStyle LineBreaks() const { return lineBreaks_; }
  void SetLineBreaks(LineBreakStyle lineBreaks) { lineBreaks_ = lineBreaks; }

  bool Modified() const { return text_->isModified(); }
  void SetModified(bool modified) { text_->setModified(modified); }

  // The document as the engine reads it: in Encoding(), every line break CR LF.
  std::string Bytes() const;
  // Whether Bytes() is at hand: joined from lines kept in step, with no copy of the text.
  bool BytesAtHand() const;
  // The document as its file holds it: the same with the file's line breaks.
  std::string FileBytes() const;
  // Writes FileBytes() to File(), replacing it whole, and the document counts as
  // unchanged. Fails with "Cannot create file %s", the document still changed.
  void Write();

  DocumentValues& Values() { return values_; }

 signals:
  void EncodingChanged(DocumentEncoding encoding);
  // Around Load and Reload: a caret in the text moves through the new text as it goes in,
  // which is no move of the user's.
  void TextLoading();
  void TextLoaded();

 private:
  void LoadText(const QString& text, DocumentEncoding encoding, LineBreakStyle lineBreaks);

  QTextDocument* text_;
  DocumentFile file_;
  DocumentEncoding encoding_;
  LineBreakStyle lineBreaks_ = LineBreakStyle::CrLf;
  // Keeps what it has computed of the text; reading the text's bytes may fill it.
  mutable DocumentValues values_;
};

}  // namespace tally::shell
