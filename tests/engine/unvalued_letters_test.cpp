#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <map>
#include <random>
#include <string>

#include "engine_testing.h"
#include "tally/integer_text.h"
#include "tally/unvalued_letters.h"

namespace tally {
namespace {

std::vector<LetterCount> Unvalued(std::string_view rules, std::string_view text,
                                  TextEncoding encoding = TextEncoding::Utf8) {
  return UnvaluedLetters(BuildRuleTable(rules)).Letters(text, encoding);
}

TEST(UnvaluedLetters, LettersNoKeyMatched) {
  struct Case {
    const char* rules;
    std::string text;
    std::vector<LetterCount> letters;
  };
  const Case cases[] = {
      {"a=1\nb=2", "abcab", {{U'c', 1}}},
      {"a=1", "A a", {}},                                    // A-Z fold as keys do
      {"a=1", "zyzy x", {{U'y', 2}, {U'z', 2}, {U'x', 1}}},  // ties by code point
      {"a=1", "1, 2; - !", {}},                              // no letters at all
      {"th=9", "th t h", {{U'h', 1}, {U't', 1}}},            // a key of two letters
      {"א=1", "אבבג", {{U'ב', 2}, {U'ג', 1}}},
      {"\xD7=1", "אב", {}},  // a key that is part of a letter's bytes covers the letter
      {"ab=1\nb=5", "abb", {}},
      {"x=1", "\xFF\xC3", {}},  // bytes that are no character are no letters
      {"a=0", "a", {}},         // a key worth nothing is still a key
      {"", "Ωμέγα", {{U'Ω', 1}, {U'έ', 1}, {U'α', 1}, {U'γ', 1}, {U'μ', 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Unvalued(c.rules, c.text), c.letters) << c.text;
  const UnvaluedLetters letters(BuildRuleTable("a=1"));
  EXPECT_EQ(letters.Count("zyzy a x", TextEncoding::Utf8), 5u);
}

TEST(UnvaluedLetters, Windows1252TextIsReadAsSuch) {
  EXPECT_EQ(Unvalued("c=3\na=1\nf=6", "caf\xE9", TextEncoding::Windows1252),
            (std::vector<LetterCount>{{U'é', 1}}));
  EXPECT_EQ(Unvalued("c=3\na=1\nf=6\n\xE9=5", "caf\xE9", TextEncoding::Windows1252),
            std::vector<LetterCount>{});
}

// Letters as ICU has them: Hebrew points and Greek marks are alphabetic or not as Unicode
// says, never by a list of ours.
TEST(UnvaluedLetters, LettersAreIcusAlphabetic) {
  for (char32_t c : {U'ְ', U'ׁ', U'֑', U'ͅ', U'́', U'ʹ', U'·', U'٣', U'ـ'}) {
    std::string text;
    const char16_t unit = static_cast<char16_t>(c);
    // UTF-8 of one BMP character
    if (unit < 0x800) {
      text = {static_cast<char>(0xC0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3F))};
    } else {
      text = {static_cast<char>(0xE0 | (unit >> 12)), static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
              static_cast<char>(0x80 | (unit & 0x3F))};
    }
    const bool alphabetic = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
    EXPECT_EQ(Unvalued("a=1", text).size(), alphabetic ? 1u : 0u) << std::hex << static_cast<uint32_t>(c);
  }
}

// Every key tried in table order at every position, as the rule reads.
std::vector<bool> LiteralCovered(std::string_view text, const std::vector<std::string>& keys) {
  std::vector<bool> covered(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t taken = 0;
    for (const std::string& key : keys) {
      if (key.empty() || key.size() > text.size() - p) continue;
      if (LowerCase(text.substr(p, key.size())) == LowerCase(key)) {
        taken = key.size();
        break;
      }
    }
    for (std::size_t k = 0; k < taken; ++k) covered[p + k] = true;
    p += taken > 0 ? taken : 1;
  }
  return covered;
}

TEST(UnvaluedLetters, AgreesWithTheLiteralWalk) {
  const std::vector<std::string> pieces = {"a", "b", "A", "th", "é", "\xC3", "\xA9", "ש", "ׁ", " "};
  std::mt19937 random(20261216);
  auto piece = [&] { return pieces[random() % pieces.size()]; };
  for (int round = 0; round < 400; ++round) {
    std::string rules;
    for (int k = static_cast<int>(random() % 5); k > 0; --k) {
      std::string key;
      for (int len = 1 + static_cast<int>(random() % 3); len > 0; --len) key += piece();
      rules += key + "=1\n";
    }
    std::string text;
    for (int len = static_cast<int>(random() % 12); len > 0; --len) text += piece();
    const RuleTable table = BuildRuleTable(rules);
    const std::vector<bool> covered = LiteralCovered(text, table.RuleKeys());
    std::map<char32_t, std::size_t> expected;
    for (std::size_t i = 0; i < text.size();) {
      UChar32 c;
      int32_t next = static_cast<int32_t>(i);
      U8_NEXT(text.data(), next, static_cast<int32_t>(text.size()), c);
      bool any = false;
      for (std::size_t k = i; k < static_cast<std::size_t>(next); ++k) any = any || covered[k];
      if (c >= 0 && !any && u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) ++expected[static_cast<char32_t>(c)];
      i = c < 0 ? i + 1 : static_cast<std::size_t>(next);
    }
    std::map<char32_t, std::size_t> found;
    for (const LetterCount& l : UnvaluedLetters(table).Letters(text, TextEncoding::Utf8))
      found[l.letter] = l.count;
    EXPECT_EQ(found, expected) << "rules:\n" << rules << "text: " << text;
  }
}

}  // namespace
}  // namespace tally
