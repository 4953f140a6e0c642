#include "platform/DocumentCodec.h"

#include <array>

namespace tally::platform {

namespace {

QString Utf8Text(std::string_view bytes) {
  // QString::fromUtf8 drops a leading byte-order mark; the document keeps it.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  QString text;
  if (bytes.substr(0, kBom.size()) == kBom) {
    text = QString(QChar(0xFEFF));
    bytes.remove_prefix(kBom.size());
  }
  text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return text;
}

QString Windows1252Text(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[i] = QChar(static_cast<char16_t>(Windows1252ToUnicode(static_cast<unsigned char>(bytes[i]))));
  return text;
}

void NormalizeBreaks(QString& text) {
  if (!text.contains(QLatin1Char('\r'))) return;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr bool IsBreakChar(char16_t c) { return c == u'\n' || c == 0x2029; }

std::string EncodeWindows1252(const char16_t* p, qsizetype n) {
  const auto& reverse = Reverse1252();
  std::string out;
  out.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 16);
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (IsBreakChar(c)) {
      out += "\r\n";
    } else if (c == 0) {
      out += '\0';
    } else if (unsigned char b = reverse[c]; b != 0) {
      out += static_cast<char>(b);
    } else {
      // A surrogate pair is one character, and so one '?'.
      if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) ++i;
      out += '?';
    }
  }
  return out;
}

std::string EncodeUtf8(const char16_t* p, qsizetype n) {
  std::string out;
  out.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 8);
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (IsBreakChar(c)) {
      out += "\r\n";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
      AppendUtf8(out, QChar::surrogateToUcs4(c, p[i + 1]));
      ++i;
    } else if (QChar::isSurrogate(c)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace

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
  NormalizeBreaks(doc.text);
  return doc;
}

std::string EncodeDocument(const QString& text, TextEncoding encoding) {
  const auto* p = reinterpret_cast<const char16_t*>(text.constData());
  return encoding == TextEncoding::Windows1252 ? EncodeWindows1252(p, text.size())
                                               : EncodeUtf8(p, text.size());
}

}  // namespace tally::platform
