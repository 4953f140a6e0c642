#include <gtest/gtest.h>

#include "tally/error.h"
#include "tally/integer_text.h"

namespace tally {
namespace {

struct ParseCase {
  const char* text;
  std::optional<int32_t> expected;
};

TEST(IntegerText, AcceptsExactlyTheIntegerTextRule) {
  const ParseCase cases[] = {
      {"0", 0},
      {"12", 12},
      {" 12", 12},
      {"   -7", -7},
      {"+007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"0002147483647", 2147483647},
      {"$1F", 31},
      {"$1f", 31},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$ffffffff", -1},
      {"$000000000001", 1},
      {" $10", 16},
      {"2147483648", std::nullopt},
      {"-2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"12 ", std::nullopt},
      {"1=2", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"0x10", std::nullopt},
      {"\t5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"-$10", std::nullopt},
      {"$-10", std::nullopt},
      {"+-1", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"1,000", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TryParseInteger(c.text), c.expected) << "text '" << c.text << "'";
    EXPECT_EQ(ParseIntegerOr(c.text, 0), c.expected.value_or(0)) << "text '" << c.text << "'";
  }
}

TEST(IntegerText, ParseIntegerFailsWithTheTextInTheMessage) {
  EXPECT_EQ(ParseInteger("$80000000"), INT32_MIN);
  try {
    ParseInteger("-2147483648");
    FAIL() << "no failure";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'-2147483648' is not a valid integer value");
  }
}

TEST(IntegerText, DecimalTextRoundTrips) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-5, "-5"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (auto [value, text] : cases) EXPECT_EQ(DecimalText(value), text);
}

TEST(IntegerText, LowerCaseChangesOnlyAsciiCapitals) {
  EXPECT_EQ(LowerCase("Ab C=3"), "ab c=3");
  EXPECT_EQ(LowerCase("\xC4" "B"), "\xC4" "b");  // 'ÄB' in Windows-1252
  EXPECT_EQ(LowerCase("[@Z`]"), "[@z`]");
}

TEST(IntegerText, WrapAddWrapsAt32Bits) {
  EXPECT_EQ(WrapAdd(2147483647, 2147483647), -2);
  EXPECT_EQ(WrapAdd(INT32_MIN, -1), 2147483647);
}

}  // namespace
}  // namespace tally
