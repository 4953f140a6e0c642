// The shipped tables value a letter the same however it is written: precomposed with
// marks, or as the letter followed by combining marks. Checked against ICU's canonical
// decompositions, not against the rows the tables were generated with.
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"

namespace tally {
namespace {

struct Block {
  UChar32 first, last;
};

// Latin letters with diacritics, Greek and Coptic, Cyrillic (й ї ѷ), Arabic (hamza and
// madda), Greek Extended, the Hebrew presentation forms.
constexpr Block kBlocks[] = {{0x00C0, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x04FF},
                             {0x0600, 0x06FF}, {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF},
                             {0xFB1D, 0xFB4F}};

// Armenian, Syriac, Georgian (with mtavruli and nuskhuri), Coptic, Gothic.
constexpr Block kBareScripts[] = {{0x0530, 0x058F}, {0x0700, 0x074F}, {0x10A0, 0x10FF},
                                  {0x1C90, 0x1CBF}, {0x2C80, 0x2CFF}, {0x2D00, 0x2D2F},
                                  {0x10330, 0x1034F}};

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::vector<std::filesystem::path> ShippedTables() {
  std::vector<std::filesystem::path> tables;
  for (const auto& entry : std::filesystem::directory_iterator(TALLYMAKER_EXAMPLE_RULES))
    if (entry.path().extension() == ".txt") tables.push_back(entry.path());
  std::sort(tables.begin(), tables.end());
  return tables;
}

TEST(ShippedTables, PrecomposedAndDecomposedLettersTakeTheirBaseLettersValue) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (const auto& path : ShippedTables()) {
    SCOPED_TRACE(path.filename().string());
    const RuleTable table = BuildRuleTableFromBytes(ReadFileBytes(path.string()));
    const std::vector<std::string>& keys = table.RuleKeys();
    auto isKey = [&](const std::string& text) {
      return std::find(keys.begin(), keys.end(), LowerCase(text)) != keys.end();
    };
    // A table of a script without precomposed letters (Armenian, Georgian, Syriac, Coptic,
    // Gothic: most of its keys there) has none to check.
    const auto inBare = std::count_if(keys.begin(), keys.end(), [](const std::string& key) {
      const UChar32 c = icu::UnicodeString::fromUTF8(key).char32At(0);
      return std::any_of(std::begin(kBareScripts), std::end(kBareScripts),
                         [c](const Block& b) { return c >= b.first && c <= b.last; });
    });
    const bool coveredScript = 2 * static_cast<std::size_t>(inBare) < keys.size();
    int checked = 0;
    for (const Block& block : kBlocks) {
      for (UChar32 c = block.first; c <= block.last; ++c) {
        const icu::UnicodeString self(c);
        const icu::UnicodeString parts = nfd->normalize(self, status);
        ASSERT_TRUE(U_SUCCESS(status));
        if (parts == self) continue;
        const UChar32 base = parts.char32At(0);
        const std::string baseText = Utf8(icu::UnicodeString(base));
        if (!u_isalpha(base) || !isKey(baseText)) continue;
        const int32_t expected = TextValue(baseText, table);
        EXPECT_EQ(TextValue(Utf8(self), table), expected) << "U+" << std::hex << c;
        EXPECT_EQ(TextValue(Utf8(parts), table), expected) << "U+" << std::hex << c << " decomposed";
        ++checked;
      }
    }
    if (coveredScript) {
      EXPECT_GT(checked, 0);
    }
  }
}

RuleTable Shipped(const std::string& name) {
  return BuildRuleTableFromBytes(ReadFileBytes(std::string(TALLYMAKER_EXAMPLE_RULES) + "/" + name));
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Each text under a table takes the value its counterpart takes under another shipped
// table: the letters a numeral system took over keep the values they had in the system
// they came from, and a spelled-name method values the names as the standard method does.
TEST(ShippedTables, LettersAgreeWithTheSystemTheyCameFrom) {
  struct Case {
    const char* table;
    const char* texts;
    const char* reference;
    const char* referenceTexts;
  };
  constexpr const char* kGreekNumerals =
      "α β γ δ ε ϛ ζ η θ ι κ λ μ ν ξ ο π ϟ ρ σ τ υ φ χ ψ ω ϡ";
  constexpr const char* kAbjadSharedLetters =
      "ا ب ج د ه و ز ح ط ي ك ل م ن ع ف ق ر ت ث خ ذ ء ٱ ة ى پ چ ژ گ ک ی ہ ھ ے";
  constexpr const char* kHebrewLetters = "א ב ג ד ה ו ז ח ט י כ ל מ נ ס ע פ צ ק ר ש ת ך ם ן ף ץ";
  const Case cases[] = {
      {"coptic.txt", "ⲁ ⲃ ⲅ ⲇ ⲉ ⲋ ⲍ ⲏ ⲑ ⲓ ⲕ ⲗ ⲙ ⲛ ⲝ ⲟ ⲡ ϥ ⲣ ⲥ ⲧ ⲩ ⲫ ⲭ ⲯ ⲱ ⳁ", "greek-isopsephy.txt",
       kGreekNumerals},
      {"coptic.txt", "Ⲁ Ⲃ Ⲅ Ⲇ Ⲉ Ⲋ Ⲍ Ⲏ Ⲑ Ⲓ Ⲕ Ⲗ Ⲙ Ⲛ Ⲝ Ⲟ Ⲡ Ϥ Ⲣ Ⲥ Ⲧ Ⲩ Ⲫ Ⲭ Ⲯ Ⲱ Ⳁ", "greek-isopsephy.txt",
       kGreekNumerals},
      {"church-slavonic.txt", "а в г д є ѕ з и ѳ і к л м н ѯ о п ч р с т ѵ ф х ѱ ѡ ц",
       "greek-isopsephy.txt", kGreekNumerals},
      {"church-slavonic.txt", "А В Г Д Є Ѕ З И Ѳ І К Л М Н Ѯ О П Ч Р С Т Ѵ Ф Х Ѱ Ѡ Ц",
       "greek-isopsephy.txt", kGreekNumerals},
      {"gothic.txt", "𐌰 𐌱 𐌲 𐌳 𐌴 𐌵 𐌶 𐌷 𐌸 𐌹 𐌺 𐌻 𐌼 𐌽 𐌾 𐌿 𐍀 𐍁 𐍂 𐍃 𐍄 𐍅 𐍆 𐍇 𐍈 𐍉 𐍊", "greek-isopsephy.txt",
       kGreekNumerals},
      {"syriac.txt", "ܐ ܒ ܓ ܕ ܗ ܘ ܙ ܚ ܛ ܝ ܟ ܠ ܡ ܢ ܣ ܥ ܦ ܨ ܩ ܪ ܫ ܬ", "hebrew-standard.txt",
       "א ב ג ד ה ו ז ח ט י כ ל מ נ ס ע פ צ ק ר ש ת"},
      // The western abjad differs from the eastern in six letters alone.
      {"arabic-abjad-maghribi.txt", kAbjadSharedLetters, "arabic-abjad.txt", kAbjadSharedLetters},
      {"hebrew-milui.txt", kHebrewLetters, "hebrew-standard.txt",
       "אלף בית גמל דלת הא ויו זין חית טית יוד כף למד מם נון סמך עין פא צדי קוף ריש שין תו "
       "כף מם נון פא צדי"},
      {"hebrew-neelam.txt", kHebrewLetters, "hebrew-standard.txt",
       "לף ית מל לת א יו ין ית ית וד ף מד ם ון מך ין א די וף יש ין ו ף ם ון א די"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " against " + c.reference);
    const RuleTable table = Shipped(c.table);
    const RuleTable reference = Shipped(c.reference);
    const std::vector<std::string> texts = Words(c.texts);
    const std::vector<std::string> references = Words(c.referenceTexts);
    ASSERT_EQ(texts.size(), references.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_NE(TextValue(texts[i], table), 0) << texts[i];
      EXPECT_EQ(TextValue(texts[i], table), TextValue(references[i], reference))
          << texts[i] << " as " << references[i];
    }
  }
}

// Unicode gives two Gothic letters a numeric value of their own; ICU's must be the table's.
TEST(ShippedTables, GothicLettersWithANumericValueInUnicodeTakeIt) {
  const RuleTable table = Shipped("gothic.txt");
  int checked = 0;
  for (UChar32 c = 0x10330; c <= 0x1034F; ++c) {
    const double numeric = u_getNumericValue(c);
    if (numeric == U_NO_NUMERIC_VALUE) continue;
    EXPECT_EQ(TextValue(Utf8(icu::UnicodeString(c)), table), static_cast<int32_t>(numeric))
        << "U+" << std::hex << c;
    ++checked;
  }
  EXPECT_EQ(checked, 2);  // ninety and nine hundred
}

}  // namespace
}  // namespace tally
