// The rule tables shipped in examples/rules, each valuing words whose values are known.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "cli_call.h"
#include "tally/text_lines.h"
#include "temp_dir.h"

namespace tally::cli {
namespace {

struct KnownWord {
  const char* table;
  const char* word;
  const char* value;
};

// Worked by hand from the tables' definitions, not from the files.
const KnownWord kKnownWords[] = {
    {"english-ordinal.txt", "Tallymaker", "118\n"},
    {"english-ordinal.txt", "abcdefghijklmnopqrstuvwxyz", "351\n"},
    {"english-reverse-ordinal.txt", "Tallymaker", "152\n"},  // 27 a letter, less the ordinal
    {"english-reverse-ordinal.txt", "AZ", "27\n"},
    {"english-reduction.txt", "Tallymaker", "37\n"},
    {"english-reduction.txt", "abcdefghijklmnopqrstuvwxyz", "126\n"},
    {"english-reverse-reduction.txt", "Tallymaker", "62\n"},
    {"english-reverse-reduction.txt", "ahiqrz", "29\n"},  // 8 1 9 1 9 1
    {"english-sumerian.txt", "Tallymaker", "708\n"},
    {"english-sumerian.txt", "abcdefghijklmnopqrstuvwxyz", "2106\n"},
    {"hebrew-standard.txt", "שלום", "376\n"},
    {"hebrew-standard.txt", "אמת", "441\n"},
    {"hebrew-standard.txt", "אמן", "91\n"},  // final nun counts as nun
    {"hebrew-standard.txt", "ךםןףץ", "280\n"},
    {"hebrew-gadol.txt", "שלום", "936\n"},  // final mem 600
    {"hebrew-gadol.txt", "אמן", "741\n"},   // final nun 700
    {"hebrew-gadol.txt", "ךםןףץ", "3500\n"},
    {"hebrew-katan.txt", "אמת", "9\n"},
    {"hebrew-katan.txt", "שלום", "16\n"},
    {"hebrew-katan.txt", "יכקךץ", "15\n"},  // 1 2 1 2 9
    {"hebrew-ordinal.txt", "שלום", "52\n"},
    {"hebrew-ordinal.txt", "אמת", "36\n"},
    {"hebrew-ordinal.txt", "אבגדהוזחטיכלמנסעפצקרשת", "253\n"},
    {"hebrew-atbash.txt", "אמת", "411\n"},  // as תיא
    {"hebrew-atbash.txt", "שלום", "112\n"},
    {"hebrew-atbash.txt", "ךםןףץ", "60\n"},  // 30 10 9 6 5
    {"greek-isopsephy.txt", "Λογος", "373\n"},
    {"greek-isopsephy.txt", "Ιησους", "888\n"},
    {"greek-isopsephy.txt", "ΙΗΣΟΥΣ", "888\n"},  // capitals are keys of their own
    {"greek-isopsephy.txt", "Ιησούς", "888\n"},  // accented vowels count as plain
    {"greek-isopsephy.txt", "αβγδεϛζηθικλμνξοπϟρστυφχψωϡ", "4995\n"},
    {"greek-ordinal.txt", "Λογος", "62\n"},
    {"greek-ordinal.txt", "ΛΟΓΟΣ", "62\n"},
    {"greek-ordinal.txt", "Ιησούς", "87\n"},
    {"greek-ordinal.txt", "αβγδεζηθικλμνξοπρστυφχψω", "300\n"},
    {"greek-ordinal.txt", "ϛϟϡ", "0\n"},  // the numeral letters have no place in the order
};

TEST(CliExampleRules, ValueKnownWords) {
  for (const KnownWord& c : kKnownWords) {
    const std::string rules = std::string(TALLYMAKER_EXAMPLE_RULES) + "/" + c.table;
    const CallResult r = Call({"value", "--rules", rules, c.word});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.value) << c.table << ": " << c.word;
  }
}

// A table shipped without worked values, or whose first line is no comment, fails here.
TEST(CliExampleRules, EveryTableIsCheckedAndSaysWhatItIs) {
  std::set<std::string> checked;
  for (const KnownWord& c : kKnownWords) checked.insert(c.table);
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(TALLYMAKER_EXAMPLE_RULES)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string name = entry.path().filename().string();
    shipped.insert(name);
    const std::string text = testing::ReadFile(entry.path());
    const std::string first(SplitLines(text).at(0));
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first.find('='), std::string::npos) << name << ": " << first;
  }
  EXPECT_EQ(shipped, checked);
}

}  // namespace
}  // namespace tally::cli
