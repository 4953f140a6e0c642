#include "tally/code_pages.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <mutex>

#include "tally/error.h"

namespace tally {

namespace {

struct Choice {
  const char* name;         // as shown
  const char* commandName;  // as ICU and iconv know it
  const char* script;
  bool codePage;
};

// UTF-8 and Windows-1252 first: their indexes are the TextEncoding values.
constexpr Choice kChoices[] = {
    {"UTF-8", "utf-8", "", false},
    {"Windows-1252", "windows-1252", "", false},
    {"Windows-1255", "windows-1255", "Hebrew", true},
    {"ISO-8859-8", "iso-8859-8", "Hebrew", true},
    {"Windows-1253", "windows-1253", "Greek", true},
    {"ISO-8859-7", "iso-8859-7", "Greek", true},
    {"Windows-1256", "windows-1256", "Arabic", true},
    {"ISO-8859-6", "iso-8859-6", "Arabic", true},
    {"Windows-1251", "windows-1251", "Cyrillic", true},
    {"KOI8-R", "koi8-r", "Cyrillic", true},
};
constexpr int kChoiceCount = static_cast<int>(std::size(kChoices));

// A code page's bytes and characters, both ways, from ICU's converter.
struct ByteTable {
  std::array<char32_t, 256> chars{};
  std::array<int16_t, 0x10000> bytes{};  // of each BMP character; -1 none
  std::array<bool, 256> undefined{};
};

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

std::unique_ptr<ByteTable> BuildTable(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
  if (U_FAILURE(status) || ucnv_getMaxCharSize(converter.get()) != 1)
    throw Error(std::string("The code page ") + name + " is missing from ICU");
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  auto table = std::make_unique<ByteTable>();
  table->bytes.fill(-1);
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    UChar decoded[2];
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter.get());
    const int32_t n = ucnv_toUChars(converter.get(), decoded, 2, &in, 1, &status);
    bool roundTrip = U_SUCCESS(status) && n == 1 && !U16_IS_SURROGATE(decoded[0]);
    if (roundTrip) {
      // Only a character that writes the same byte back: the document is saved as read.
      char back[4];
      status = U_ZERO_ERROR;
      ucnv_resetFromUnicode(converter.get());
      const int32_t m = ucnv_fromUChars(converter.get(), back, 4, decoded, 1, &status);
      roundTrip = U_SUCCESS(status) && m == 1 && static_cast<unsigned char>(back[0]) == b;
    }
    if (roundTrip && table->bytes[decoded[0]] < 0) {
      table->chars[b] = decoded[0];
      table->bytes[decoded[0]] = static_cast<int16_t>(b);
    } else {
      table->chars[b] = kUndecodedByteBase + static_cast<char32_t>(b);
      table->undefined[b] = true;
    }
  }
  return table;
}

const ByteTable& TableOf(int index) {
  static std::array<std::unique_ptr<ByteTable>, kChoiceCount> tables;
  static std::array<std::once_flag, kChoiceCount> once;
  std::call_once(once[index], [&] { tables[index] = BuildTable(kChoices[index].commandName); });
  return *tables[index];
}

}  // namespace

DocumentEncoding::DocumentEncoding(TextEncoding encoding)
    : index_(encoding == TextEncoding::Utf8 ? 0 : 1) {}

const std::vector<DocumentEncoding>& DocumentEncoding::Choices() {
  static const std::vector<DocumentEncoding> choices = [] {
    std::vector<DocumentEncoding> all;
    for (int i = 0; i < kChoiceCount; ++i) all.push_back(DocumentEncoding(i));
    return all;
  }();
  return choices;
}

std::optional<DocumentEncoding> DocumentEncoding::Named(std::string_view name) {
  const std::string wanted(name);
  if (wanted.empty()) return std::nullopt;
  for (int i = 0; i < kChoiceCount; ++i) {
    UErrorCode status = U_ZERO_ERROR;
    const uint16_t aliases = ucnv_countAliases(kChoices[i].commandName, &status);
    if (U_FAILURE(status)) continue;
    for (uint16_t a = 0; a < aliases; ++a) {
      status = U_ZERO_ERROR;
      const char* alias = ucnv_getAlias(kChoices[i].commandName, a, &status);
      if (U_SUCCESS(status) && alias && ucnv_compareNames(alias, wanted.c_str()) == 0)
        return DocumentEncoding(i);
    }
  }
  return std::nullopt;
}

std::string DocumentEncoding::ChoiceNames() {
  std::string names;
  for (const Choice& c : kChoices) {
    if (!names.empty()) names += ", ";
    names += c.commandName;
  }
  return names;
}

std::string_view DocumentEncoding::Name() const { return kChoices[index_].name; }

std::string_view DocumentEncoding::CommandLineName() const { return kChoices[index_].commandName; }

std::string_view DocumentEncoding::Script() const { return kChoices[index_].script; }

TextEncoding DocumentEncoding::Valued() const {
  return index_ == 1 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

bool DocumentEncoding::IsCodePage() const { return kChoices[index_].codePage; }

char32_t DocumentEncoding::CharOf(unsigned char byte) const { return TableOf(index_).chars[byte]; }

int DocumentEncoding::ByteOf(char32_t c) const {
  const ByteTable& table = TableOf(index_);
  if (c < 0x10000) return table.bytes[c];
  if (c >= kUndecodedByteBase && c <= kUndecodedByteBase + 0xFF &&
      table.undefined[c - kUndecodedByteBase])
    return static_cast<int>(c - kUndecodedByteBase);
  return -1;
}

std::string ValuedText(std::string_view bytes, DocumentEncoding encoding) {
  if (!encoding.IsCodePage()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    const char32_t c = encoding.CharOf(static_cast<unsigned char>(b));
    if (c < 0x80)
      out += static_cast<char>(c);
    else
      AppendUtf8(c, out);
  }
  return out;
}

}  // namespace tally
