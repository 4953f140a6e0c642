#pragma once
// Document files are bytes; the editor holds text. This is the one translation between them.
#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tally/code_pages.h"
#include "tally/encoding.h"
#include "tally/text_lines.h"

namespace tally::platform {

struct DecodedDocument {
  QString text;  // every line break as '\n'
  DocumentEncoding encoding;
  LineBreakStyle lineBreaks = LineBreakStyle::CrLf;  // to write the file back with
};

// UTF-8 when the bytes are valid UTF-8 and hold none of the characters that the editor
// would turn into paragraph breaks (U+2029, U+FDD0, U+FDD1); Windows-1252 otherwise,
// where every byte value has a character of its own. A byte-order mark is an ordinary
// character. CR LF, CR and LF each become one '\n'; lineBreaks tells which the file used.
DecodedDocument DecodeDocument(std::string_view bytes);
// The same in an encoding the user chose; nothing when the bytes would not come back as
// they are (only UTF-8 can refuse: every byte of the others has a character).
std::optional<DecodedDocument> DecodeDocumentAs(std::string_view bytes, DocumentEncoding encoding);

// The editor's raw text back to bytes: '\n' and U+2029 (the editor's paragraph separator)
// become CR LF, or the given line-break style. A character that the encoding cannot hold
// is written as '?'.
std::string EncodeDocument(const QString& text, DocumentEncoding encoding,
                           LineBreakStyle lineBreaks = LineBreakStyle::CrLf);
// The same into out, whose earlier content it replaces; for many texts in a row.
void EncodeDocumentInto(QStringView text, DocumentEncoding encoding, std::string& out,
                        LineBreakStyle lineBreaks = LineBreakStyle::CrLf);

// The lines of a stretch of the editor's raw text, which U+2029 separates, encoded one
// after another at the start of out without their separators, as EncodeDocumentInto
// encodes each; ends gets the end of each line in out. One pass finds the lines and
// encodes them. out may be left longer: its bytes past ends.back() mean nothing.
void EncodeLinesInto(QStringView text, TextEncoding encoding, std::string& out,
                     std::vector<std::size_t>& ends);

// CR LF, CR and LF each become one '\n', the editor's line break.
void NormalizeLineBreaks(QString& text);

// The text with every character that the encoding cannot hold replaced by '?', as
// EncodeDocument would write it. Line breaks stay.
QString Representable(const QString& text, DocumentEncoding encoding);
// The first character of text that the encoding cannot hold, if any.
std::optional<char32_t> FirstUnwritable(QStringView text, DocumentEncoding encoding);
// Says that the encoding has no byte for character and that nothing was changed.
QString UnwritableMessage(DocumentEncoding encoding, char32_t character);

}  // namespace tally::platform
