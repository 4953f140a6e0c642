#include <gtest/gtest.h>

#include "tally/error.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "engine_testing.h"

namespace tally {
namespace {

struct ValueCase {
  std::string text;
  int32_t expected;
};

void ExpectValues(const RuleTable& table, const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(TextValue(c.text, table), c.expected) << "'" << c.text << "'";
}

TEST(TextValue, DefaultRules) {
  ExpectValues(BuildRuleTable(DefaultRulesText()), {
                                                       {"Hello", 52},
                                                       {"HELLO", 52},
                                                       {"Hello!", 52},
                                                       {"R2-D2", 22},
                                                       {"Zo\xEBs", 60},      // Windows-1252
                                                       {"Zo\xC3\xABs", 60},  // UTF-8
                                                       {"", 0},
                                                       {"42 -- !?", 0},
                                                       {"the cat", 57},
                                                       {"cat\r\nsat", 64},
                                                   });
}

TEST(TextValue, LongerKeysWinAndMoveToTheFront) {
  std::string rules(DefaultRulesText());
  rules += "th=100\r\nll=30\r\n";
  ExpectValues(BuildRuleTable(rules), {
                                          {"The", 105},
                                          {"Tooth", 150},
                                          {"Hello", 58},
                                          {"thistle", 165},
                                      });
}

TEST(TextValue, GreedyWalkNeverGoesBack) {
  ExpectValues(BuildRuleTable("ab=10\nbc=100\na=1\nb=2\nc=3\n"), {{"abc", 13}, {"bca", 101}});
}

TEST(TextValue, FirstOfEqualKeysWins) {
  ExpectValues(BuildRuleTable("A=1\na=5\n"), {{"a", 1}, {"AAA", 3}});
}

TEST(TextValue, WrapsAt32Bits) {
  ExpectValues(BuildRuleTable("a=2147483647"), {{"aa", -2}, {"aaa", 2147483645}});
  ExpectValues(BuildRuleTable("ab=2147483647\nb=1"), {{"abab", -2}, {"ababb", -1}});
}

TEST(TextValue, UnparsableValueFailsOnlyWhenItsKeyMatches) {
  for (const char* rules : {"a=$80000000", "xy=$80000000\na=1"}) {
    RuleTable table = BuildRuleTable(rules);
    EXPECT_NO_THROW(TextValue("b", table)) << rules;
  }
  RuleTable single = BuildRuleTable("a=$80000000");
  EXPECT_EQ(TextValue("b", single), 0);
  try {
    TextValue("bab", single);
    FAIL() << "no failure";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'-2147483648' is not a valid integer value");
  }
  RuleTable longer = BuildRuleTable("xy=$80000000\na=1");
  EXPECT_EQ(TextValue("xa", longer), 1);
  EXPECT_THROW(TextValue("axy", longer), Error);
}

TEST(TextValue, EmptyKeysNeverMatch) {
  std::string rules(DefaultRulesText());
  rules += "\r\n";  // an empty line: an empty key
  RuleTable table = BuildRuleTable(rules);
  ExpectValues(table, {{"abc", 6}, {"", 0}, {"a1b!c", 6}, {"123", 0}});
  ExpectValues(BuildRuleTable("=5\nnokey\n\n"), {{"anything at all", 0}, {"", 0}});
  ExpectValues(RuleTable(), {{"Hello", 0}});
}

TEST(TextValue, KeysMayHoldBlanksPunctuationAndHighBytes) {
  ExpectValues(BuildRuleTable("a b=7\n!=3\n\xE9=11\n"),
               {{"A B", 7}, {"a  b", 0}, {"!!", 6}, {"\xE9\xC9", 11}});
}

TEST(TextValue, NulAndLineBreaksInTheTextAreOrdinaryBytes) {
  RuleTable table = BuildRuleTable(DefaultRulesText());
  EXPECT_EQ(TextValue(std::string("a\0b\r\nc", 6), table), 6);
}

}  // namespace
}  // namespace tally
