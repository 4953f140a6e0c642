#include "platform/DocumentCodec.h"

#include <QStringDecoder>
#include <array>

namespace tally::platform {

namespace {

QString Utf8Text(std::string_view bytes) {
  // QString::fromUtf8 drops a leading byte-order mark (after one kept by hand, the next
  // one too); the document keeps each as a character.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString Windows1252Text(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[i] = QChar(static_cast<char16_t>(Windows1252ToUnicode(static_cast<unsigned char>(bytes[i]))));
  return text;
}

std::array<unsigned char, 0x10000> Build1252Reverse() {
  std::array<unsigned char, 0x10000> table{};  // 0: no byte, except for U+0000 itself
  for (int b = 1; b < 256; ++b)
    table[Windows1252ToUnicode(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
  return table;
}

const std::array<unsigned char, 0x10000>& Reverse1252() {
  static const auto reverse = Build1252Reverse();
  return reverse;
}

char* PutUtf8(char* o, char32_t c) {
  if (c < 0x800) {
    *o++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (c >> 12));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (c >> 18));
    *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *o++ = static_cast<char>(0x80 | (c & 0x3F));
  return o;
}

constexpr bool IsBreakChar(char16_t c) { return c == u'\n' || c == 0x2029; }

char* PutBreak(char* o, LineBreakStyle style) {
  if (style != LineBreakStyle::Lf) *o++ = '\r';
  if (style != LineBreakStyle::Cr) *o++ = '\n';
  return o;
}

// Room for the longest encoding of n characters; bytes are then written through a pointer,
// which is several times faster than appending them one by one.
char* Room(std::string& out, std::size_t bytes) {
  if (out.size() < bytes) out.resize(bytes);
  return out.data();
}

void EncodeWindows1252(const char16_t* p, qsizetype n, std::string& out, LineBreakStyle style) {
  const auto& reverse = Reverse1252();
  char* const begin = Room(out, 2 * static_cast<std::size_t>(n));
  char* o = begin;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (IsBreakChar(c)) {
      o = PutBreak(o, style);
    } else if (c == 0) {
      *o++ = '\0';
    } else if (unsigned char b = reverse[c]; b != 0) {
      *o++ = static_cast<char>(b);
    } else {
      // A surrogate pair is one character, and so one '?'.
      if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) ++i;
      *o++ = '?';
    }
  }
  out.resize(static_cast<std::size_t>(o - begin));
}

void EncodeUtf8(const char16_t* p, qsizetype n, std::string& out, LineBreakStyle style) {
  char* const begin = Room(out, 3 * static_cast<std::size_t>(n));
  char* o = begin;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c < 0x80 && c != u'\n') {
      *o++ = static_cast<char>(c);
    } else if (IsBreakChar(c)) {
      o = PutBreak(o, style);
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
      o = PutUtf8(o, QChar::surrogateToUcs4(c, p[i + 1]));
      ++i;
    } else if (QChar::isSurrogate(c)) {
      o = PutUtf8(o, 0xFFFD);
    } else {
      o = PutUtf8(o, c);
    }
  }
  out.resize(static_cast<std::size_t>(o - begin));
}

}  // namespace

void NormalizeLineBreaks(QString& text) {
  if (!text.contains(QLatin1Char('\r'))) return;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString Representable(const QString& text, TextEncoding encoding) {
  if (encoding != TextEncoding::Windows1252) return text;
  const auto& reverse = Reverse1252();
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == 0 || IsBreakChar(c) || c == u'\r' || reverse[c] != 0) {
      out.append(QChar(c));
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    out.append(QLatin1Char('?'));
  }
  return out;
}

DecodedDocument DecodeDocument(std::string_view bytes) {
  DecodedDocument doc;
  if (DetectEncoding(bytes) == TextEncoding::Utf8) {
    doc = {Utf8Text(bytes), TextEncoding::Utf8};
  } else {
    doc = {Windows1252Text(bytes), TextEncoding::Windows1252};
  }
  doc.lineBreaks = DetectLineBreakStyle(bytes);
  NormalizeLineBreaks(doc.text);
  return doc;
}

std::string EncodeDocument(const QString& text, TextEncoding encoding, LineBreakStyle lineBreaks) {
  std::string out;
  EncodeDocumentInto(text, encoding, out, lineBreaks);
  return out;
}

void EncodeDocumentInto(QStringView text, TextEncoding encoding, std::string& out,
                        LineBreakStyle lineBreaks) {
  if (encoding == TextEncoding::Windows1252)
    EncodeWindows1252(text.utf16(), text.size(), out, lineBreaks);
  else
    EncodeUtf8(text.utf16(), text.size(), out, lineBreaks);
}

}  // namespace tally::platform
