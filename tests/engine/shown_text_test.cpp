// Outside text as messages and output lines quote it.
#include "tally/shown_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>

#include "tally/encoding.h"
#include "tally/error.h"
#include "tally/rule_table.h"
#include "engine_testing.h"

namespace tally {
namespace {

TEST(ShownText, EscapesWhatCouldBreakALineOrReachATerminal) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "hebrew-gadol", "hebrew-gadol"},
      {"empty", "", ""},
      {"a backslash alone stays", "back\\slash", "back\\slash"},
      {"valid UTF-8 stays", "שלום Λόγος", "שלום Λόγος"},
      {"no-break space is no control", "a\u00A0b", "a\u00A0b"},
      {"line breaks and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
      {"escape sequence", "\x1B[2Jred", "\\x1b[2Jred"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "del\x7F", "del\\x7f"},
      {"backslash beside a control", "bell\a\\", "bell\\x07\\\\"},
      {"C1 control as UTF-8", "next\xC2\x85line", "next\\xc2\\x85line"},
      {"invalid bytes of a rules line", ";\xFF\xFF", ";\\xff\\xff"},
      {"Windows-1252 byte", "caf\xE9", "caf\\xe9"},
      {"overlong form", "\xC0\xAF", "\\xc0\\xaf"},
      {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"cut short", "\xE2\x82", "\\xe2\\x82"},
      {"valid letters beside an escape", "שלום\n", "שלום\\n"},
      {"a forged header", "t\n==> forged <==", "t\\n==> forged <=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text), c.shown);
  }
}

// Against Unicode's own data: exactly the characters of category Cc are escaped.
TEST(ShownText, EscapesExactlyUnicodesControlCharacters) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text;
    AppendUtf8(static_cast<char32_t>(c), text);
    const bool control = u_charType(c) == U_CONTROL_CHAR;
    ASSERT_EQ(ShownText(text) != text, control) << std::hex << c;
  }
}

// Every message that quotes outside text shows it so.
TEST(ShownText, MessagesQuoteOutsideTextEscaped) {
  EXPECT_EQ(FormatMessage(kCannotOpenFile, "a\x1B]0;title\a.txt"),
            "Cannot open file a\\x1b]0;title\\x07.txt");
  EXPECT_EQ(FormatMessage(kNotValidInteger, "1\r\n2"), "'1\\r\\n2' is not a valid integer value");
  EXPECT_EQ(FormatMessage(kCannotCreateFile, "plain.txt"), "Cannot create file plain.txt");
  const struct {
    std::string rules;
    std::string message;
  } rules[] = {
      {"#!word-rule ;\xFF\xFF\r\n", "Unknown word rule ';\\xff\\xff' in rules.txt, line 1"},
      {"a=1\r\n#!word-rule red\x1B[31m\r\n",
       "Unknown word rule 'red\\x1b[31m' in rules.txt, line 2"},
  };
  for (const auto& c : rules) {
    try {
      BuildRuleTable(c.rules);
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  try {
    BuildRuleTableFromBytes("#!word-rule x\r\n", "tables/\n.txt");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown word rule 'x' in tables/\\n.txt, line 1");
  }
}

}  // namespace
}  // namespace tally
