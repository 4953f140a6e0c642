// The example rule tables shipped in examples/rules, each valuing words whose values
// are known.
#include <gtest/gtest.h>

#include <string>

#include "cli_call.h"

namespace tally::cli {
namespace {

struct KnownWord {
  const char* table;
  const char* word;
  const char* value;
};

TEST(CliExampleRules, ValueKnownWords) {
  const KnownWord cases[] = {
      {"english-ordinal.txt", "Tallymaker", "118\n"},
      {"english-ordinal.txt", "abcdefghijklmnopqrstuvwxyz", "351\n"},
      {"english-reduction.txt", "Tallymaker", "37\n"},
      {"english-reduction.txt", "abcdefghijklmnopqrstuvwxyz", "126\n"},
      {"hebrew-standard.txt", "שלום", "376\n"},
      {"hebrew-standard.txt", "אמן", "91\n"},  // final nun counts as nun
      {"hebrew-standard.txt", "ךםןףץ", "280\n"},
      {"greek-isopsephy.txt", "Ιησους", "888\n"},
      {"greek-isopsephy.txt", "ΙΗΣΟΥΣ", "888\n"},  // capitals are keys of their own
      {"greek-isopsephy.txt", "Ιησούς", "888\n"},  // accented vowels count as plain
      {"greek-isopsephy.txt", "αβγδεϛζηθικλμνξοπϟρστυφχψωϡ", "4995\n"},
  };
  for (const KnownWord& c : cases) {
    const std::string rules = std::string(TALLYMAKER_EXAMPLE_RULES) + "/" + c.table;
    const CallResult r = Call({"value", "--rules", rules, c.word});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.value) << c.table << ": " << c.word;
  }
}

}  // namespace
}  // namespace tally::cli
