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

// Latin letters with diacritics, Greek and Coptic, Arabic (hamza and madda), Greek
// Extended, the Hebrew presentation forms.
constexpr Block kBlocks[] = {{0x00C0, 0x024F}, {0x0370, 0x03FF}, {0x0600, 0x06FF},
                             {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF}, {0xFB1D, 0xFB4F}};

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
    EXPECT_GT(checked, 0);
  }
}

}  // namespace
}  // namespace tally
