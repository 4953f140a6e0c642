#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "literal_reference.h"
#include "tally/error.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "temp_dir.h"
#include "engine_testing.h"

namespace tally {
namespace {

using testing::TempCurrentDir;
using Strings = std::vector<std::string>;

TEST(RuleTable, DefaultRulesFileIsTheAlphabetWithCrLf) {
  std::string_view text = DefaultRulesText();
  EXPECT_EQ(text.size(), 147u);
  EXPECT_EQ(text.substr(0, 10), "a=1\r\nb=2\r\n");
  EXPECT_EQ(text.substr(text.size() - 6), "z=26\r\n");

  TempCurrentDir dir;
  WriteDefaultRules();
  EXPECT_EQ(testing::ReadFile("rules.txt"), text);
  RuleTable table = LoadRuleTable();
  ASSERT_EQ(table.Size(), 26u);
  EXPECT_EQ(table.RuleKeys().front(), "a");
  EXPECT_EQ(table.RuleValues().back(), "26");
}

TEST(RuleTable, OrdersByFallingKeyLengthThenFileOrder) {
  RuleTable table = BuildRuleTable("a=1\r\nCh=5\r\nsch=9\r\nb=2\r\n=4\r\nx\r\nth=7\r\nCH=6\r\n");
  EXPECT_EQ(table.RuleKeys(), (Strings{"sch", "ch", "th", "ch", "a", "b", "", ""}));
  EXPECT_EQ(table.RuleValues(), (Strings{"9", "5", "7", "6", "1", "2", "4", "0"}));
}

TEST(RuleTable, OrderEqualsTheAdjacentExchangePasses) {
  // Keys of a few hundred bytes and more are ranked apart from short ones.
  const std::string k255(255, 'k'), k256(256, 'm'), k1000(1000, 'n');
  const Strings lines = {"x",          "=1",         "abc=2", k256 + "=8", "a=3", "",
                         k1000 + "=9", "ab=4",       "==5",   k255 + "=10", "q",  k256 + "x=11",
                         "abcd=6",     k256 + "=12", "b=7"};
  std::string file;
  for (const auto& l : lines) file += l + "\n";
  Strings ordered = reference::LiteralOrderLines(lines);
  RuleTable table = BuildRuleTable(file);
  ASSERT_EQ(table.Size(), ordered.size());
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    auto eq = ordered[i].find('=');
    std::string key = eq == std::string::npos ? "" : ordered[i].substr(0, eq);
    EXPECT_EQ(table.RuleKeys()[i], key) << "entry " << i;
  }
}

TEST(RuleTable, ValueTextsAreStoredAsDecimalText) {
  const std::pair<const char*, const char*> cases[] = {
      {" 12", "12"},         {"12 ", "0"},       {"+007", "7"},       {"-0", "0"},
      {"$1F", "31"},         {"$ffffffff", "-1"}, {"$80000000", "-2147483648"},
      {"$100000000", "0"},   {"2147483648", "0"}, {"1=2", "0"},       {"", "0"},
      {"0x10", "0"},         {"\t5", "0"},
  };
  for (auto [valueText, stored] : cases) {
    RuleTable table = BuildRuleTable(std::string("k=") + valueText);
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.RuleValues()[0], stored) << "value text '" << valueText << "'";
  }
}

TEST(RuleTable, KeysKeepBlanksAndLowerCaseOnlyAsciiLetters) {
  EXPECT_EQ(BuildRuleTable("Ab C=3").RuleKeys(), Strings{"ab c"});
  EXPECT_EQ(BuildRuleTable("\xC4" "B=3").RuleKeys(), Strings{"\xC4" "b"});
  RuleTable dup = BuildRuleTable("A=1\r\na=5\r\n");
  EXPECT_EQ(dup.RuleKeys(), (Strings{"a", "a"}));
  EXPECT_EQ(dup.RuleValues(), (Strings{"1", "5"}));
  // A line without "=" keeps the whole line as its value text.
  EXPECT_EQ(BuildRuleTable("42").RuleValues(), Strings{"42"});
}

TEST(RuleTable, LineEndsAndNul) {
  const Strings expected = {"a", "b", "c"};
  for (const char* file : {"a=1\r\nb=2\r\nc=3\r\n", "a=1\rb=2\rc=3", "a=1\nb=2\nc=3\n",
                           "a=1\r\nb=2\nc=3\r"}) {
    EXPECT_EQ(BuildRuleTable(file).RuleKeys(), expected) << file;
  }
  // LF CR is two line ends with an empty line between them.
  EXPECT_EQ(SplitRuleLines("a=1\n\rb=2").size(), 3u);
  // A NUL cuts off the rest of the file.
  EXPECT_EQ(BuildRuleTable(std::string("a=1\nb=2\0\nc=3\n", 14)).RuleKeys(),
            (Strings{"a", "b"}));
  // Two line ends at the end give an empty last line: an empty key valued 0.
  RuleTable twoEnds = BuildRuleTable("a=1\r\n\r\n");
  EXPECT_EQ(twoEnds.RuleKeys(), (Strings{"a", ""}));
  EXPECT_EQ(twoEnds.RuleValues(), (Strings{"1", "0"}));
  EXPECT_EQ(BuildRuleTable("").Size(), 0u);
}

TEST(RuleTable, EmptyFileGivesEveryTextZero) {
  TempCurrentDir dir;
  testing::WriteFile("rules.txt", "");
  RuleTable table = LoadRuleTable();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(TextValue("Hello", table), 0);
}

TEST(RuleTable, FileFailures) {
  TempCurrentDir dir;
  try {
    LoadRuleTable();
    FAIL() << "missing file loaded";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open file rules.txt");
  }
  std::filesystem::create_directory("rules.txt");
  try {
    WriteDefaultRules();
    FAIL() << "wrote over a directory";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot create file rules.txt");
  }
  EXPECT_THROW(LoadRuleTable(), Error);
}

// Only where no file of that name exists at all: a file someone put there stays as it is.
TEST(RuleTable, DefaultRulesAreWrittenOnlyWhereNoFileIsNamedSo) {
  TempCurrentDir dir;
  WriteDefaultRules();
  EXPECT_EQ(testing::ReadFile("rules.txt"), DefaultRulesText());
  testing::WriteFile("rules.txt", std::string(500, 'x'));
  EXPECT_THROW(WriteDefaultRules(), Error);
  EXPECT_EQ(testing::ReadFile("rules.txt"), std::string(500, 'x'));
}

TEST(RuleCache, TakesASavedChangeAtTheNextUse) {
  TempCurrentDir dir;
  RuleCache cache;
  testing::WriteFile("rules.txt", "a=1\n");
  RuleTable first = cache.Load();
  EXPECT_EQ(TextValue("aa", first), 2);
  EXPECT_EQ(&cache.Load().Matcher(), &first.Matcher()) << "unchanged bytes are not recompiled";
  testing::WriteFile("rules.txt", "a=5\n");
  EXPECT_EQ(TextValue("aa", cache.Load()), 10);
  std::filesystem::remove("rules.txt");
  EXPECT_THROW(cache.Load(), Error) << "a missing file is noticed";
}

}  // namespace
}  // namespace tally
