// value --unvalued: the letters that no key of a table matched.
#include <gtest/gtest.h>

#include <string>

#include "cli_call.h"
#include "temp_dir.h"

namespace tally::cli {
namespace {

using testing::WriteFile;

TEST(CliUnvalued, ListsTheLettersMostFrequentFirst) {
  testing::TempCurrentDir dir;
  WriteFile("t.txt", "a=1\nth=9\n");
  WriteFile("hebrew.txt", "א=1\nמ=40\nת=400\n");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {{"--rules", "t.txt", "abcab", "zz", "t", "th"}, "", "b\t2\nz\t2\nc\t1\nt\t1\n"},
      {{"--rules", "t.txt", "A 1 2, th!"}, "", ""},  // every letter has a value
      {{"--rules", "t.txt"}, "caf\xE9", "c\t1\nf\t1\n\xC3\xA9\t1\n"},  // Windows-1252 é, in UTF-8
      {{"--rules", "hebrew.txt", "--encoding", "windows-1255"}, "\xE0\xEE\xFA\xE1\xE1", "ב\t2\n"},
      {{"--rules", "hebrew.txt", "--rules", "t.txt", "אמת", "at"},
       "",
       "==> hebrew <==\na\t1\nt\t1\n==> t <==\nt\t1\nא\t1\nמ\t1\nת\t1\n"},
      {{"--rules", "t.txt", "--rules", "hebrew.txt", "a"}, "", "==> hebrew <==\na\t1\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"value", "--unvalued"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CallResult r = Call(args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.back();
  }
}

TEST(CliUnvalued, TablesThatFail) {
  testing::TempCurrentDir dir;
  WriteFile("t.txt", "a=1\n");
  const CallResult several = Call({"value", "--unvalued", "--rules", "missing.txt", "--rules", "t.txt", "ab"});
  EXPECT_EQ(several.status, 1);
  EXPECT_EQ(several.out, "==> t <==\nb\t1\n");
  EXPECT_NE(several.err.find("missing.txt"), std::string::npos) << several.err;

  const CallResult one = Call({"value", "--unvalued", "--rules", "missing.txt", "ab"});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.out, "");

  // Without --rules, "rules.txt" as for every command: written with the default rules.
  const CallResult defaults = Call({"value", "--unvalued", "ab"});
  EXPECT_EQ(defaults.status, 1);
  EXPECT_EQ(defaults.out, "");
  EXPECT_EQ(Call({"value", "--unvalued", "abé"}).out, "é\t1\n");
}

}  // namespace
}  // namespace tally::cli
