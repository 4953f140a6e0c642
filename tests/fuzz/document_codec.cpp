// The document codec. A file's bytes read into the editor and written back give the same
// bytes, every line break as CR LF, or as the file had them when they all agree. Any editor text
// written as UTF-8 reads back as the same text; written as Windows-1252, as the same text with '?'
// for what it cannot hold. Input: the file's bytes, which are also read as UTF-16 code units for
// the editor's text.
#include <QString>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "line_breaks.h"
#include "platform/DocumentCodec.h"
#include "tally/encoding.h"

namespace {

using tally::TextEncoding;
using tally::fuzz::Check;
using tally::platform::DecodeDocument;
using tally::platform::EncodeDocument;
using tally::testing::CrLfBreaks;

// The editor's text as a file would give it back: paragraph breaks as '\n', and for
// UTF-8 a lone surrogate as U+FFFD.
QString AsRead(const QString& text, TextEncoding encoding) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QChar(0x2029)) {
      out += u'\n';
    } else if (encoding == TextEncoding::Utf8 && c.isHighSurrogate() && i + 1 < text.size() &&
               text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (encoding == TextEncoding::Utf8 && c.isSurrogate()) {
      out += QChar(0xFFFD);
    } else {
      out += c;
    }
  }
  return out;
}

void CheckFileBytes(std::string_view bytes) {
  const auto doc = DecodeDocument(bytes);
  Check(doc.encoding == tally::DetectEncoding(bytes), "the encoding is the detected one", bytes);
  Check(!doc.text.contains(u'\r') && !doc.text.contains(QChar(0x2029)),
        "the editor's text holds its breaks as LF", bytes);
  Check(EncodeDocument(doc.text, doc.encoding) == CrLfBreaks(bytes),
        "bytes read and written back are the same, breaks as CR LF", bytes);
  Check(EncodeDocument(doc.text, doc.encoding, doc.lineBreaks) == tally::testing::KeptBreaks(bytes),
        "bytes read and saved are the same, breaks as the file had them when they agree", bytes);
  Check(tally::platform::Representable(doc.text, doc.encoding) == doc.text,
        "every character read can be written", bytes);
  // Writing into a buffer that held a longer text leaves nothing of it.
  std::string reused(2 * bytes.size() + 7, 'x');
  tally::platform::EncodeDocumentInto(doc.text, doc.encoding, reused);
  Check(reused == CrLfBreaks(bytes), "writing into a used buffer", bytes);
}

void CheckEditorText(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
  std::memcpy(text.data(), bytes.data(), static_cast<std::size_t>(text.size()) * 2);
  // The editor turns these into line breaks itself; it never holds them.
  text.replace(u'\r', u'\n').replace(QChar(0xFDD0), u'\n').replace(QChar(0xFDD1), u'\n');

  const std::string utf8 = EncodeDocument(text, TextEncoding::Utf8);
  Check(tally::IsValidUtf8(utf8), "a text written as UTF-8 is valid UTF-8", bytes);
  const auto asUtf8 = DecodeDocument(utf8);
  Check(asUtf8.encoding == TextEncoding::Utf8, "a text written as UTF-8 reads as UTF-8", bytes);
  Check(asUtf8.text == AsRead(text, TextEncoding::Utf8), "UTF-8 text reads back", bytes);

  const QString representable = tally::platform::Representable(text, TextEncoding::Windows1252);
  const std::string windows1252 = EncodeDocument(text, TextEncoding::Windows1252);
  Check(windows1252 == EncodeDocument(representable, TextEncoding::Windows1252),
        "Windows-1252 writes what Representable shows", bytes);
  QString read;
  for (unsigned char b : windows1252)
    read += QChar(static_cast<char16_t>(tally::Windows1252ToUnicode(b)));
  read.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  Check(read == AsRead(representable, TextEncoding::Windows1252), "Windows-1252 text reads back",
        bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFileBytes(bytes);
  CheckEditorText(bytes);
  return 0;
}
