#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "cli_call.h"
#include "tally/error.h"
#include "tally/rule_table.h"
#include "temp_dir.h"

namespace tally::cli {
namespace {

using testing::TempCurrentDir;

using Result = CallResult;

TEST(CliValue, ValuesArgumentsJoinedBySpaces) {
  TempCurrentDir dir;
  testing::WriteFile("rules.txt", DefaultRulesText());
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"value", "Hello"}, "52\n"},
      {{"value", "the", "cat"}, "57\n"},
      {{"value", "R2-D2"}, "22\n"},
      {{"value", ""}, "0\n"},
      {{"value", "--", "--x"}, "24\n"},
  };
  for (const auto& [args, expected] : cases) {
    Result r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << args.back();
  }
}

TEST(CliValue, ReadsStandardInputAsBytes) {
  TempCurrentDir dir;
  testing::WriteFile("rules.txt", "\xE9=100\r\na=1\r\n");
  Result r = Call({"value"}, std::string("a\0\xE9\r\nA", 6));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "102\n");
}

TEST(CliValue, RulesOptionReadsThatFileAndNeverWritesOne) {
  TempCurrentDir dir;
  testing::WriteFile("mine.txt", "th=100\nt=1\nh=1\ne=1\n");
  Result r = Call({"value", "--rules", "mine.txt", "The"});
  EXPECT_EQ(r.out, "101\n");
  Result missing = Call({"value", "--rules=nothere.txt", "x"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Cannot open file nothere.txt\n");
  EXPECT_FALSE(std::filesystem::exists("rules.txt"));
}

TEST(CliValue, MissingRulesFileWritesTheDefaultAndGivesNoValue) {
  TempCurrentDir dir;
  Result r = Call({"value", "abc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Rules file missing - rules.txt required: Dummy being created.\n");
  EXPECT_EQ(testing::ReadFile("rules.txt"), DefaultRulesText());
  EXPECT_EQ(Call({"value", "abc"}).out, "6\n");
}

// Only nothing under "rules.txt" is a missing rules file: whatever else stands there is a
// file that cannot be opened, and nothing is written.
TEST(CliValue, WhatStandsUnderRulesTxtIsNoMissingFile) {
  namespace fs = std::filesystem;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"folder", [] { fs::create_directory("rules.txt"); }},
      {"FIFO", [] { ::mkfifo("rules.txt", 0644); }},
      {"link to itself", [] { fs::create_symlink("rules.txt", "rules.txt"); }},
      {"link to a device", [] { fs::create_symlink("/dev/zero", "rules.txt"); }},
  };
  for (const auto& [name, plant] : cases) {
    SCOPED_TRACE(name);
    TempCurrentDir dir;
    plant();
    Result r = Call({"value", "abc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Cannot open file rules.txt\n");
    EXPECT_EQ(testing::EntryCount(), 1);
  }
  // The user's own link to a file not made yet: the file is missing, and made there.
  TempCurrentDir dir;
  fs::create_directory("tables");
  fs::create_symlink("tables/mine.txt", "rules.txt");
  Result r = Call({"value", "abc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Rules file missing - rules.txt required: Dummy being created.\n");
  EXPECT_EQ(testing::ReadFile("tables/mine.txt"), DefaultRulesText());
  EXPECT_TRUE(fs::is_symlink("rules.txt"));
}

// Whatever escapes a command is said in one line with exit status 1.
TEST(CliValue, EveryFailureIsOneLine) {
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { throw std::bad_alloc(); }, "Not enough memory\n"},
      {[] { std::string().reserve(std::string().max_size() + 1); }, "Not enough memory\n"},
      {[] { throw Error("Cannot open file a\nb"); }, "Cannot open file a b\n"},
      {[] { throw std::runtime_error("broken"); }, "broken\n"},
      {[] { throw 42; }, "Unknown failure\n"},
  };
  for (const auto& [fail, said] : cases) {
    std::ostringstream err;
    try {
      fail();
      ADD_FAILURE() << said;
    } catch (...) {
      EXPECT_EQ(ReportFailure(err), 1);
    }
    EXPECT_EQ(err.str(), said);
  }
}

TEST(CliValue, UsageErrorsAndHelp) {
  EXPECT_EQ(Call({}).status, 2);
  EXPECT_EQ(Call({"frobnicate"}).status, 2);
  EXPECT_EQ(Call({"value", "--bogus"}).status, 2);
  EXPECT_EQ(Call({"value", "--rules"}).status, 2);
  Result help = Call({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"value", "calculate", "search", "--rules", "--html",
                           "--ignore-columns", "-o"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  EXPECT_EQ(Call({"value", "--help"}).status, 0);
}

}  // namespace
}  // namespace tally::cli
