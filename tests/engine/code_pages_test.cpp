#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "tally/code_pages.h"
#include "tally/encoding.h"

namespace tally {
namespace {

std::vector<DocumentEncoding> CodePages() {
  std::vector<DocumentEncoding> pages;
  for (const DocumentEncoding& e : DocumentEncoding::Choices())
    if (e.IsCodePage()) pages.push_back(e);
  return pages;
}

// The C library's reading of one byte, a source independent of ICU; nothing when it
// leaves the byte undefined.
std::optional<char32_t> IconvChar(std::string_view codePage, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", std::string(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in = static_cast<char>(byte);
  char* inPtr = &in;
  std::size_t inLeft = 1;
  unsigned char out[8] = {};
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || sizeof out - outLeft != 4) return std::nullopt;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(CodePages, ListedInMenuOrder) {
  std::string names;
  for (const DocumentEncoding& e : DocumentEncoding::Choices()) names += std::string(e.Name()) + " ";
  EXPECT_EQ(names,
            "UTF-8 Windows-1252 Windows-1255 ISO-8859-8 Windows-1253 ISO-8859-7 Windows-1256 "
            "ISO-8859-6 Windows-1251 KOI8-R ");
  EXPECT_EQ(DocumentEncoding::ChoiceNames(),
            "utf-8, windows-1252, windows-1255, iso-8859-8, windows-1253, iso-8859-7, "
            "windows-1256, iso-8859-6, windows-1251, koi8-r");
  EXPECT_EQ(DocumentEncoding(TextEncoding::Windows1252).Name(), "Windows-1252");
  EXPECT_EQ(DocumentEncoding().Valued(), TextEncoding::Utf8);
  EXPECT_EQ(DocumentEncoding(TextEncoding::Windows1252).Valued(), TextEncoding::Windows1252);
  for (const DocumentEncoding& e : CodePages()) EXPECT_EQ(e.Valued(), TextEncoding::Utf8);
}

TEST(CodePages, NamedUnderTheirAliases) {
  const std::pair<const char*, const char*> cases[] = {
      {"windows-1255", "Windows-1255"}, {"cp1255", "Windows-1255"},
      {"ISO_8859-8", "ISO-8859-8"},     {"iso-8859-8", "ISO-8859-8"},
      {"hebrew", "ISO-8859-8"},         {"WINDOWS-1253", "Windows-1253"},
      {"greek", "ISO-8859-7"},          {"cp1256", "Windows-1256"},
      {"arabic", "ISO-8859-6"},         {"cp1251", "Windows-1251"},
      {"KOI8R", "KOI8-R"},              {"utf8", "UTF-8"},
      {"cp1252", "Windows-1252"},
  };
  for (const auto& [name, expected] : cases) {
    const auto found = DocumentEncoding::Named(name);
    ASSERT_TRUE(found) << name;
    EXPECT_EQ(found->Name(), expected) << name;
  }
  for (const char* name : {"", "latin1", "iso-8859-1", "utf-16", "shift_jis", "windows-9999", "x"})
    EXPECT_FALSE(DocumentEncoding::Named(name)) << name;
}

TEST(CodePages, EveryByteComesBackAndAgreesWithTheCLibrary) {
  for (const DocumentEncoding& page : CodePages()) {
    SCOPED_TRACE(std::string(page.Name()));
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
      const char32_t c = page.CharOf(static_cast<unsigned char>(b));
      EXPECT_EQ(page.ByteOf(c), b) << std::hex << b;
      const std::optional<char32_t> reference = IconvChar(page.CommandLineName(), b);
      if (c == kUndecodedByteBase + static_cast<char32_t>(b)) {
        EXPECT_FALSE(reference) << "defined elsewhere: byte " << std::hex << b;
      } else if (reference) {
        EXPECT_EQ(c, *reference) << std::hex << b;
        ++compared;
      }
    }
    EXPECT_GT(compared, 160);  // the C library knows the code page
  }
}

// The valued text is UTF-8 of the very characters the C library reads: the C1 controls
// that ISO-8859-6, -7 and -8 keep at 0x80-0x9F included, never a raw byte from that range.
TEST(CodePages, EveryByteIsValuedAsItsCharacterInUtf8) {
  for (const DocumentEncoding& page : CodePages()) {
    SCOPED_TRACE(std::string(page.Name()));
    for (int b = 0; b < 256; ++b) {
      const std::optional<char32_t> reference = IconvChar(page.CommandLineName(), b);
      if (!reference) continue;
      std::string utf8;
      AppendUtf8(*reference, utf8);
      const std::string valued = ValuedText(std::string(1, static_cast<char>(b)), page);
      EXPECT_EQ(valued, utf8) << std::hex << b;
      EXPECT_TRUE(IsValidUtf8(valued)) << std::hex << b;
    }
  }
}

TEST(CodePages, KnownLetters) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"windows-1255", "\xE0\xEE\xFA", "אמת"},
      {"iso-8859-8", "\xE0\xEE\xFA", "אמת"},
      {"windows-1253", "\xCB\xFC\xE3\xEF\xF2", "Λόγος"},
      {"iso-8859-7", "\xCB\xFC\xE3\xEF\xF2", "Λόγος"},
      {"windows-1256", "\xC7\xE1\xE1\xE5", "الله"},
      {"iso-8859-6", "\xC7\xE4\xE4\xE7", "الله"},
      {"windows-1251", "\xD1\xEB\xEE\xE2\xEE", "Слово"},
      {"koi8-r", "\xF3\xCC\xCF\xD7\xCF", "Слово"},
      {"windows-1255", "a\r\nb\0c", "a\r\nb\0c"},
  };
  for (const Case& c : cases) {
    const auto page = DocumentEncoding::Named(c.page);
    ASSERT_TRUE(page);
    EXPECT_EQ(ValuedText(c.bytes, *page), c.utf8) << c.page;
  }
}

TEST(CodePages, UndefinedBytesStayTheirOwn) {
  const DocumentEncoding hebrew = *DocumentEncoding::Named("iso-8859-8");
  EXPECT_EQ(hebrew.CharOf(0xA1), kUndecodedByteBase + 0xA1);
  EXPECT_EQ(ValuedText("\xA1", hebrew), "\xF4\x8F\xBE\xA1");
  // Only for bytes the code page leaves undefined: another would read back as a letter.
  EXPECT_EQ(hebrew.ByteOf(kUndecodedByteBase + 'A'), -1);
  EXPECT_EQ(hebrew.ByteOf(kUndecodedByteBase + 0xE0), -1);
  EXPECT_EQ(hebrew.ByteOf(U'€'), -1);
  EXPECT_EQ(hebrew.ByteOf(U'Ω'), -1);
}

TEST(CodePages, DetectedEncodingsKeepTheirBytes) {
  const std::string bytes = "caf\xE9 \xC3\xA9";
  EXPECT_EQ(ValuedText(bytes, TextEncoding::Utf8), bytes);
  EXPECT_EQ(ValuedText(bytes, TextEncoding::Windows1252), bytes);
}

}  // namespace
}  // namespace tally
