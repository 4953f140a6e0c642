#include <gtest/gtest.h>

#include <cstdlib>

#include "tally/collation.h"
#include "tally/encoding.h"

namespace tally {
namespace {

TEST(Encoding, ValidUtf8) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ASCII text, long enough for the word-wise skip", true},
      {std::string("nul\0inside", 10), true},
      {"\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF
      {"\xE9", false},                    // Windows-1252 é
      {"\xC3", false},                    // cut short
      {"abcdefgh\xC3", false},
      {"\xC0\xAF", false},                // overlong
      {"\xE0\x80\xAF", false},            // overlong
      {"\xED\xA0\x80", false},            // surrogate
      {"\xF4\x90\x80\x80", false},        // above U+10FFFF
      {"\x80", false},
  };
  for (const auto& [bytes, valid] : cases) {
    EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
    EXPECT_EQ(DetectEncoding(bytes), valid ? TextEncoding::Utf8 : TextEncoding::Windows1252);
  }
}

TEST(Encoding, TextTheEditorWouldBreakCountsAsWindows1252) {
  for (const char* bytes : {"a\xE2\x80\xA9z", "\xEF\xB7\x90", "x\xEF\xB7\x91"}) {
    EXPECT_TRUE(IsValidUtf8(bytes));
    EXPECT_EQ(DetectEncoding(bytes), TextEncoding::Windows1252) << bytes;
  }
  EXPECT_EQ(DetectEncoding("\xE2\x80\xA8"), TextEncoding::Utf8);  // U+2028 stays
}

TEST(Encoding, Windows1252MapsEveryByte) {
  EXPECT_EQ(Windows1252ToUnicode('a'), U'a');
  EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Windows1252ToUnicode(0x9F), U'\u0178');
  EXPECT_EQ(Windows1252ToUnicode(0xE9), U'\u00E9');
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(Windows1252ToUnicode(undefined), static_cast<char32_t>(undefined));
}

TEST(Encoding, MalformedUtf8BytesStayApart) {
  std::u16string a, b;
  AppendUtf16("x\x80", TextEncoding::Utf8, a);
  AppendUtf16("x\x81", TextEncoding::Utf8, b);
  EXPECT_NE(a, b);
  std::u16string smile;
  AppendUtf16("\xF0\x9F\x98\x80", TextEncoding::Utf8, smile);
  EXPECT_EQ(smile, u"\U0001F600");
}

TEST(Collation, CaseIgnoredAccentsAndEverythingElseCount) {
  const Collation utf8(TextEncoding::Utf8, "");
  const Collation ansi(TextEncoding::Windows1252, "");
  struct Case {
    const Collation& collation;
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {utf8, "the cat", "THE Cat", true},
      {utf8, "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},
      {utf8, "\xC3\xA9t\xC3\xA9", "ete", false},
      {utf8, "cat sat", "cat  sat", false},
      {utf8, "x\x80", "x\x81", false},
      {ansi, "\xE9t\xE9", "\xC9T\xC9", true},
      {ansi, "\xE9t\xE9", "ete", false},
      {ansi, "\x8A", "\x9A", true},  // Š and š
      {ansi, "\x81", "\x8D", true},  // undefined bytes are controls, which are ignorable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.collation.Compare(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(c.collation.SortKey(c.a) == c.collation.SortKey(c.b), c.equal) << c.a;
  }
  EXPECT_EQ(utf8.Compare("apple", "Banana"), -1);
  EXPECT_EQ(utf8.Compare("Banana", "apple"), 1);
  EXPECT_LT(utf8.SortKey("apple"), utf8.SortKey("Banana"));
}

TEST(Collation, Utf16KeysMatchTheKeysOfTheBytes) {
  const Collation utf8(TextEncoding::Utf8, "");
  const Collation ansi(TextEncoding::Windows1252, "");
  EXPECT_EQ(utf8.SortKey(u"\u00C9t\u00E9 Z"), utf8.SortKey("\xC3\x89t\xC3\xA9 Z"));
  EXPECT_EQ(ansi.SortKey(u"\u00C9t\u00E9 Z"), ansi.SortKey("\xC9t\xE9 Z"));
  EXPECT_EQ(utf8.SortKey(std::u16string_view(u"a\0b", 3)), utf8.SortKey(std::string_view("a\0b", 3)));
  EXPECT_EQ(utf8.SortKey(u""), utf8.SortKey(""));
}

// A key's first bytes are the whole key's, under the root order and a locale's own, for
// texts that end inside and past them: accents, ignorable controls, decomposed and
// composed forms, Hebrew, letters outside the BMP.
TEST(Collation, KeyPartsBeginTheWholeKey) {
  const Collation root(TextEncoding::Utf8, "");
  const Collation swedish(TextEncoding::Utf8, "sv_SE");
  const std::u16string texts[] = {
      u"",
      u"a",
      u"The quick brown fox jumps over the lazy dog, again and again",
      u"été ÉTÉ été",
      u"xy­z",
      u"שָׁלוֹם עולם",
      u"𝐀𝐁 𠀀𠀁 😀",
      u"äåö aa æ",
      std::u16string(300, u'm') + u"tail",
  };
  for (const Collation* collation : {&root, &swedish}) {
    for (const std::u16string& text : texts) {
      const std::string whole = collation->SortKey(text);
      for (std::size_t bytes : {std::size_t{1}, std::size_t{7}, std::size_t{16}, whole.size() - 1,
                                whole.size(), whole.size() + 5}) {
        EXPECT_EQ(collation->SortKeyPart(text, bytes), whole.substr(0, bytes))
            << text.size() << " UTF-16 units, " << bytes << " bytes";
      }
    }
  }
}

TEST(Collation, LocaleComesFromTheEnvironment) {
  struct Env {
    const char* lcAll;
    const char* lcCollate;
    const char* lang;
    const char* expected;
  };
  const Env cases[] = {
      {nullptr, nullptr, nullptr, ""},
      {"C", "de_DE.UTF-8", nullptr, ""},
      {"", "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"},
      {nullptr, nullptr, "sv_SE.ISO-8859-1@euro", "sv_SE"},
      {nullptr, nullptr, "C.UTF-8", ""},
      {"POSIX", nullptr, nullptr, ""},
      {"tr_TR", nullptr, nullptr, "tr_TR"},
  };
  const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  for (const Env& e : cases) {
    const char* values[] = {e.lcAll, e.lcCollate, e.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) ::setenv(names[i], values[i], 1);
      else ::unsetenv(names[i]);
    }
    EXPECT_EQ(UserCollationLocale(), e.expected);
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
    else ::unsetenv(names[i]);
  }
}

TEST(Collation, TheLocaleDecidesWhichLettersPairUp) {
  // Turkish pairs the dotless ı with I, and i with the dotted İ.
  const Collation turkish(TextEncoding::Utf8, "tr_TR");
  const Collation root(TextEncoding::Utf8, "C");
  EXPECT_EQ(turkish.Compare("\xC4\xB1", "I"), 0);
  EXPECT_NE(turkish.Compare("i", "I"), 0);
  EXPECT_EQ(root.Compare("i", "I"), 0);
  EXPECT_NE(root.Compare("\xC4\xB1", "I"), 0);
}

}  // namespace
}  // namespace tally
