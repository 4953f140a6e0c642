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

// One byte a character; a character without a byte is one '?'.
void EncodeCodePage(const char16_t* p, qsizetype n, DocumentEncoding page, std::string& out,
                    LineBreakStyle style) {
  char* const begin = Room(out, 2 * static_cast<std::size_t>(n));
  char* o = begin;
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (IsBreakChar(p[i])) {
      o = PutBreak(o, style);
      continue;
    }
    if (QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
      c = QChar::surrogateToUcs4(p[i], p[i + 1]);
      ++i;
    }
    const int b = page.ByteOf(c);
    *o++ = b < 0 ? '?' : static_cast<char>(b);
  }
  out.resize(static_cast<std::size_t>(o - begin));
}

QString CodePageText(std::string_view bytes, DocumentEncoding page) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  char16_t chars[256];
  bool single[256];
  for (int b = 0; b < 256; ++b) {
    const char32_t c = page.CharOf(static_cast<unsigned char>(b));
    single[b] = c < 0x10000;
    chars[b] = static_cast<char16_t>(c);
  }
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (single[b]) {
      text.append(QChar(chars[b]));
    } else {
      const char32_t c = page.CharOf(b);
      text.append(QString::fromUcs4(&c, 1));
    }
  }
  return text;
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

std::optional<char32_t> FirstUnwritable(QStringView text, DocumentEncoding encoding) {
  if (encoding.Valued() == TextEncoding::Utf8 && !encoding.IsCodePage()) return std::nullopt;
  const auto& reverse = Reverse1252();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (IsBreakChar(unit) || unit == u'\r') continue;
    char32_t c = unit;
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(unit, text[++i].unicode());
    const bool writable = encoding.IsCodePage() ? encoding.ByteOf(c) >= 0
                                                : c == 0 || (c < 0x10000 && reverse[c] != 0);
    if (!writable) return c;
  }
  return std::nullopt;
}

QString UnwritableMessage(DocumentEncoding encoding, char32_t character) {
  return QStringLiteral("%1 cannot hold \"%2\" (U+%3); the text is left as it was")
      .arg(QString::fromUtf8(encoding.Name().data(), static_cast<qsizetype>(encoding.Name().size())),
           QString::fromUcs4(&character, 1),
           QStringLiteral("%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper());
}

QString Representable(const QString& text, DocumentEncoding encoding) {
  if (encoding.IsCodePage()) {
    if (!FirstUnwritable(text, encoding)) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype length =
          text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
      const QStringView one = QStringView(text).mid(i, length);
      if (FirstUnwritable(one, encoding)) {
        out.append(QLatin1Char('?'));
      } else {
        out.append(one);
      }
      i += length - 1;
    }
    return out;
  }
  if (encoding.Valued() != TextEncoding::Windows1252) return text;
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

std::optional<DecodedDocument> DecodeDocumentAs(std::string_view bytes, DocumentEncoding encoding) {
  DecodedDocument doc;
  if (encoding.IsCodePage()) {
    doc = {CodePageText(bytes, encoding), encoding};
  } else if (encoding.Valued() == TextEncoding::Windows1252) {
    doc = {Windows1252Text(bytes), encoding};
  } else if (DetectEncoding(bytes) == TextEncoding::Utf8) {
    doc = {Utf8Text(bytes), encoding};
  } else {
    return std::nullopt;
  }
  doc.lineBreaks = DetectLineBreakStyle(bytes);
  NormalizeLineBreaks(doc.text);
  return doc;
}

DecodedDocument DecodeDocument(std::string_view bytes) {
  // The detected encoding always takes the bytes.
  return *DecodeDocumentAs(bytes, DetectEncoding(bytes));
}

std::string EncodeDocument(const QString& text, DocumentEncoding encoding, LineBreakStyle lineBreaks) {
  std::string out;
  EncodeDocumentInto(text, encoding, out, lineBreaks);
  return out;
}

void EncodeDocumentInto(QStringView text, DocumentEncoding encoding, std::string& out,
                        LineBreakStyle lineBreaks) {
  if (encoding.IsCodePage())
    EncodeCodePage(text.utf16(), text.size(), encoding, out, lineBreaks);
  else if (encoding.Valued() == TextEncoding::Windows1252)
    EncodeWindows1252(text.utf16(), text.size(), out, lineBreaks);
  else
    EncodeUtf8(text.utf16(), text.size(), out, lineBreaks);
}

}  // namespace tally::platform
