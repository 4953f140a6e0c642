#include "platform/DocumentCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Eight characters that both encodings write as one byte each, the same byte (ASCII, no
// line break), written at o; false, writing nothing, for any other eight. Most text is
// such runs, and encoding it a character at a time cost more than valuing it.
inline bool PutAsciiBlock(const char16_t* p, char* o) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
  const __m128i lf = _mm_cmpeq_epi16(v, _mm_set1_epi16('\n'));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF || _mm_movemask_epi8(lf) != 0)
    return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
  return true;
#else
  for (int i = 0; i < 8; ++i)
    if (p[i] >= 0x80 || p[i] == u'\n') return false;
  for (int i = 0; i < 8; ++i) o[i] = static_cast<char>(p[i]);
  return true;
#endif
}

// Runs put(i, o) over the characters from i, which takes one character (two for a
// surrogate pair), writes it at o and gives the new i and o; runs of plain ASCII are
// copied eight at a time between.
template <class Put>
char* EncodeWithAsciiRuns(const char16_t* p, qsizetype n, char* o, Put&& put) {
  qsizetype i = 0;
  while (i < n) {
    if (n - i >= 8 && PutAsciiBlock(p + i, o)) {
      i += 8;
      o += 8;
      continue;
    }
    // Eight characters one by one before the next try, so that text with few ASCII runs
    // pays little for the tries.
    const qsizetype stop = std::min(n, i + 8);
    while (i < stop) put(i, o);
  }
  return o;
}

// A break is written by putBreak(c, o).
template <class PutBreakAt>
char* EncodeWindows1252(const char16_t* p, qsizetype n, char* at, PutBreakAt&& putBreak) {
  const auto& reverse = Reverse1252();
  return EncodeWithAsciiRuns(p, n, at, [&](qsizetype& i, char*& o) {
    const char16_t c = p[i++];
    if (IsBreakChar(c)) {
      putBreak(c, o);
    } else if (c == 0) {
      *o++ = '\0';
    } else if (unsigned char b = reverse[c]; b != 0) {
      *o++ = static_cast<char>(b);
    } else {
      // A surrogate pair is one character, and so one '?'.
      if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(p[i])) ++i;
      *o++ = '?';
    }
  });
}

template <class PutBreakAt>
char* EncodeUtf8(const char16_t* p, qsizetype n, char* at, PutBreakAt&& putBreak) {
  return EncodeWithAsciiRuns(p, n, at, [&](qsizetype& i, char*& o) {
    const char16_t c = p[i++];
    if (c < 0x80 && c != u'\n') {
      *o++ = static_cast<char>(c);
    } else if (IsBreakChar(c)) {
      putBreak(c, o);
    } else if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(p[i])) {
      o = PutUtf8(o, QChar::surrogateToUcs4(c, p[i]));
      ++i;
    } else if (QChar::isSurrogate(c)) {
      o = PutUtf8(o, 0xFFFD);
    } else {
      o = PutUtf8(o, c);
    }
  });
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

// One byte a character; a character without a byte is one '?'. The code pages write
// ASCII as it stands, so its runs take the fast path too.
template <class PutBreakAt>
char* EncodeCodePage(const char16_t* p, qsizetype n, const DocumentEncoding& page, char* at,
                     PutBreakAt&& putBreak) {
  return EncodeWithAsciiRuns(p, n, at, [&](qsizetype& i, char*& o) {
    const char16_t unit = p[i++];
    if (IsBreakChar(unit)) {
      putBreak(unit, o);
      return;
    }
    char32_t c = unit;
    if (QChar::isHighSurrogate(unit) && i < n && QChar::isLowSurrogate(p[i]))
      c = QChar::surrogateToUcs4(unit, p[i++]);
    const int b = page.ByteOf(c);
    *o++ = b < 0 ? '?' : static_cast<char>(b);
  });
}

// Encodes text at the start of out (at most three bytes a character: a break is two), which
// is left at least that long; gives how many bytes were written.
template <class PutBreakAt>
std::size_t EncodeInto(QStringView text, const DocumentEncoding& encoding, std::string& out,
                       PutBreakAt&& putBreak, const char** start = nullptr) {
  const auto n = static_cast<std::size_t>(text.size());
  const bool utf8 = !encoding.IsCodePage() && encoding.Valued() == TextEncoding::Utf8;
  char* const begin = Room(out, (utf8 ? 3 : 2) * n);
  if (start) *start = begin;
  char* end;
  if (encoding.IsCodePage())
    end = EncodeCodePage(text.utf16(), text.size(), encoding, begin, putBreak);
  else if (!utf8)
    end = EncodeWindows1252(text.utf16(), text.size(), begin, putBreak);
  else
    end = EncodeUtf8(text.utf16(), text.size(), begin, putBreak);
  return static_cast<std::size_t>(end - begin);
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

std::string EncodeDocument(const QString& text, DocumentEncoding encoding,
                           LineBreakStyle lineBreaks) {
  std::string out;
  EncodeDocumentInto(text, encoding, out, lineBreaks);
  return out;
}

void EncodeDocumentInto(QStringView text, DocumentEncoding encoding, std::string& out,
                        LineBreakStyle lineBreaks) {
  out.resize(EncodeInto(text, encoding, out,
                        [&](char16_t, char*& o) { o = PutBreak(o, lineBreaks); }));
}

void EncodeLinesInto(QStringView text, TextEncoding encoding, std::string& out,
                     std::vector<std::size_t>& ends) {
  ends.clear();
  const char* begin = nullptr;
  // out keeps its room: cut to the bytes written, it would be filled with zeros again up to
  // three times their length by the next call, which cost as much as encoding them.
  ends.push_back(EncodeInto(text, encoding, out, [&](char16_t c, char*& o) {
    if (c == QChar::ParagraphSeparator) {
      ends.push_back(static_cast<std::size_t>(o - begin));
    } else {
      o = PutBreak(o, LineBreakStyle::CrLf);
    }
  }, &begin));
}

}  // namespace tally::platform
