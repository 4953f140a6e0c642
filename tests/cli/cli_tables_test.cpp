// Valuing under several tables: repeated --rules, --tables, and tables that fail.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cli_call.h"
#include "rules_option.h"
#include "tally/shown_text.h"
#include "tally/error.h"
#include "temp_dir.h"

namespace tally::cli {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

// XDG_DATA_HOME set for the life of the object, so that the user's tables folder is a
// test's own.
class DataHome {
 public:
  explicit DataHome(const fs::path& path) {
    if (const char* old = std::getenv(kName)) old_ = old;
    ::setenv(kName, path.c_str(), 1);
  }
  ~DataHome() {
    if (old_)
      ::setenv(kName, old_->c_str(), 1);
    else
      ::unsetenv(kName);
  }
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;

 private:
  static constexpr const char* kName = "XDG_DATA_HOME";
  std::optional<std::string> old_;
};

class CliTables : public ::testing::Test {
 protected:
  CliTables() {
    WriteFile("ordinal.txt", "a=1\nb=2\nc=3\n");
    WriteFile("tens.txt", "a=10\nb=20\nc=30\n");
    fs::create_directory("sub");
    WriteFile("sub/my.rules.txt", "ab=100\n");
    WriteFile("bad.txt", "a=$80000000\n");  // fails only when valued
    fs::create_directories(userTables_);
  }

  testing::TempCurrentDir dir_;
  DataHome home_{dir_.Path() / "data"};
  const fs::path userTables_ = dir_.Path() / "data/tallymaker/tables";
};

TEST_F(CliTables, SeveralRulesGiveOneLinePerTableInTheOrderGiven) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"value", "--rules", "ordinal.txt", "--rules", "tens.txt", "abc"}, "6\tordinal\n60\ttens\n"},
      {{"value", "--rules=tens.txt", "--rules", "ordinal.txt", "--rules", "tens.txt", "abc"},
       "60\ttens\n6\tordinal\n60\ttens\n"},
      {{"value", "--rules", "sub/my.rules.txt", "--rules", "ordinal.txt", "cab"},
       "100\tmy.rules\n6\tordinal\n"},
      // One table keeps the output of old.
      {{"value", "--rules", "tens.txt", "abc"}, "60\n"},
  };
  for (const auto& [args, expected] : cases) {
    const CallResult r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << args[2];
    EXPECT_EQ(r.err, "");
  }
  // Standard input is read once and valued under every table.
  EXPECT_EQ(Call({"value", "--rules", "ordinal.txt", "--rules", "tens.txt"}, "ba\r\nc").out,
            "6\tordinal\n60\ttens\n");
}

TEST_F(CliTables, AFailingTableIsSaidInOneLineAndTheOthersStillPrint) {
  const CallResult r = Call({"value", "--rules", "ordinal.txt", "--rules", "missing.txt", "--rules",
                             "bad.txt", "--rules", "tens.txt", "abc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "6\tordinal\n60\ttens\n");
  EXPECT_EQ(r.err,
            "missing: Cannot open file missing.txt\n"
            "bad: '-2147483648' is not a valid integer value\n");
}

TEST_F(CliTables, TablesOptionValuesUnderTheUsersTablesSortedByName) {
  fs::copy_file("tens.txt", userTables_ / "tens.txt");
  fs::copy_file("ordinal.txt", userTables_ / "b-ordinal.txt");
  WriteFile(userTables_ / "notes.md", "a=1000\n");

  const CallResult r = Call({"value", "--tables", "--rules", "ordinal.txt", "abc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "6\tordinal\n6\tb-ordinal\n60\ttens\n");

  fs::remove(userTables_ / "tens.txt");
  const CallResult one = Call({"value", "--tables", "abc"});
  EXPECT_EQ(one.out, "6\n");
}

// --properties adds the value's properties as a third field, on every line and under a
// single table too, whose line then gains its name; the lines without it stay as they were.
TEST_F(CliTables, PropertiesFollowEachValueAsAThirdField) {
  WriteFile("rules.txt", "a=1\nb=2\nc=3\nt=2698\n");
  WriteFile("negative.txt", "a=-2701\n");
  WriteFile("mersenne.txt", "a=2147483647\n");
  fs::copy_file("tens.txt", userTables_ / "tens.txt");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"value", "--properties", "tabc"},
       "2704\trules\t2^4 × 13^2; digital root 4; square (52nd)\n"},
      {{"value", "--properties", "--rules", "ordinal.txt", "abc"},
       "6\tordinal\t2 × 3; digital root 6; triangular (3rd)\n"},
      {{"value", "--tables", "--properties", "abc"}, "60\ttens\t2^2 × 3 × 5; digital root 6\n"},
      {{"value", "--properties", "--table", "tens", "abc"},
       "60\ttens\t2^2 × 3 × 5; digital root 6\n"},
      {{"value", "--properties", "--rules", "negative.txt", "--rules", "mersenne.txt",
        "--rules", "ordinal.txt", "a"},
       "-2701\tnegative\t-1 × 37 × 73; digital root 1\n"
       "2147483647\tmersenne\tprime; digital root 1\n"
       "1\tordinal\t1; digital root 1; triangular (1st); square (1st); Fibonacci (1st, 2nd)\n"},
      {{"value", "--properties", "--rules", "ordinal.txt", ""},
       "0\tordinal\t0; digital root 0; triangular (0th); square (0th); Fibonacci (0th)\n"},
      {{"value", "--tables", "abc"}, "60\n"},
  };
  for (const auto& [args, expected] : cases) {
    const CallResult r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << args.back();
  }
  // A failing table is said as without the option, and the others still print.
  const CallResult failing =
      Call({"value", "--properties", "--rules", "bad.txt", "--rules", "ordinal.txt", "ca"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(failing.out, "4\tordinal\t2^2; digital root 4; square (2nd)\n");
  EXPECT_EQ(failing.err, "bad: '-2147483648' is not a valid integer value\n");
}

// --table takes a table of the folders by its name, in the order given after the --rules
// files; one alone prints as one --rules does.
TEST_F(CliTables, TableNamesValueUnderTheFoldersTablesInTheOrderGiven) {
  fs::copy_file("tens.txt", userTables_ / "tens.txt");
  fs::copy_file("ordinal.txt", userTables_ / "b-ordinal.txt");
  WriteFile(userTables_ / "ab.txt", "ab=100\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"value", "--table", "tens", "abc"}, "60\n"},
      {{"value", "--table", "tens", "--table", "b-ordinal", "abc"}, "60\ttens\n6\tb-ordinal\n"},
      {{"value", "--table=b-ordinal", "--table", "tens", "abc"}, "6\tb-ordinal\n60\ttens\n"},
      {{"value", "--table", "tens", "--rules", "ordinal.txt", "abc"}, "6\tordinal\n60\ttens\n"},
      {{"value", "--tables", "--table", "ab", "abc"}, "100\tab\n100\tab\n6\tb-ordinal\n60\ttens\n"},
      {{"value", "--unvalued", "--table", "ab", "abc"}, "c\t1\n"},
      {{"value", "--unvalued", "--table", "ab", "--table", "tens", "abcd"},
       "==> ab <==\nc\t1\nd\t1\n==> tens <==\nd\t1\n"},
  };
  for (const auto& [args, expected] : cases) {
    const CallResult r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << args[2];
    EXPECT_EQ(r.err, "");
  }
  EXPECT_FALSE(fs::exists("rules.txt"));  // a named table is not "rules.txt" missing
}

// In calculate and search a named table reports exactly as its file named by --rules.
TEST_F(CliTables, TableNameServesAsItsFileInEveryCommand) {
  fs::copy_file("tens.txt", userTables_ / "tens.txt");
  fs::copy_file("ordinal.txt", userTables_ / "ordinal.txt");
  WriteFile("doc.txt", "ab c\ncab a\n");
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"calculate", "--table", "tens", "doc.txt"},
       {"calculate", "--rules", "tens.txt", "doc.txt"}},
      {{"calculate", "--format", "csv", "--table", "tens", "--table", "ordinal", "doc.txt"},
       {"calculate", "--format", "csv", "--rules", "tens.txt", "--rules", "ordinal.txt",
        "doc.txt"}},
      {{"search", "30", "--table", "tens", "doc.txt"},
       {"search", "30", "--rules", "tens.txt", "doc.txt"}},
      {{"search", "3", "--table", "tens", "--table", "ordinal", "doc.txt"},
       {"search", "3", "--rules", "tens.txt", "--rules", "ordinal.txt", "doc.txt"}},
  };
  for (const auto& [named, path] : cases) {
    const CallResult byName = Call(named);
    const CallResult byPath = Call(path);
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_NE(byName.out, "");
    EXPECT_EQ(byName.out, byPath.out) << named[0] << " " << named[2];
    EXPECT_EQ(byName.err, "");
  }
}

// A name no folder holds fails naming it and the names near it, before anything prints; a
// path is not a name.
TEST_F(CliTables, UnknownTableNamesFailWithNearNamesAndPathsAreRefused) {
  fs::copy_file("tens.txt", userTables_ / "tens.txt");
  fs::copy_file("ordinal.txt", userTables_ / "hebrew-gadol.txt");
  fs::copy_file("ordinal.txt", userTables_ / "hebrew-katan.txt");
  struct Case {
    const char* name;
    const char* near;  // the end of the message
  };
  const Case unknown[] = {
      {"hebrew-gadl", "; near names: hebrew-gadol"},  // one edit; hebrew-katan is four
      {"hebrew", "; near names: hebrew-gadol, hebrew-katan"},  // held in them
      {"gadol", "; near names: hebrew-gadol"},
      {"tens.txt", "; near names: tens"},  // holding it
      {"TENS", ""},  // names are exact, as file names are; four edits are too many
      {"zz\nforged", ""},
  };
  for (const Case& c : unknown) {
    const CallResult r = Call({"value", "--table", "tens", "--table", c.name, "abc"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    const std::string start =
        std::string("No table named ") + ShownText(c.name) + " in " + userTables_.string();
    EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
    const std::string end = std::string(c.near) + "\n";
    ASSERT_GE(r.err.size(), end.size());
    EXPECT_EQ(r.err.substr(r.err.size() - end.size()), end) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  for (const char* path : {"../tens", "sub/tens", "/tmp", ".", "..", ""}) {
    const CallResult r = Call({"value", "--table", path, "abc"});
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--table takes a table's name, not a path"), std::string::npos) << r.err;
  }
}

// A table's name is a file's name, which may hold a line break or a TAB: shown with C
// escapes, it cannot forge a line or a field of its own. Other names stay as they are.
TEST_F(CliTables, NamesWithControlCharactersAreShownEscaped) {
  WriteFile(userTables_ / "inj\n999\tfake.txt", "a=1\n");
  WriteFile(userTables_ / "bell\a\x7f\\.txt", "a=2\n");
  WriteFile(userTables_ / "back\\slash.txt", "a=3\n");
  const CallResult r = Call({"value", "--tables", "a"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3\tback\\slash\n2\tbell\\x07\\x7f\\\\\n1\tinj\\n999\\tfake\n");

  WriteFile("doc.txt", "a b\n");
  const CallResult search = Call({"search", "1", "--tables", "doc.txt"});
  EXPECT_EQ(search.status, 0) << search.err;
  EXPECT_NE(search.out.find("==> doc.txt (inj\\n999\\tfake, 1) <==\r\n"), std::string::npos)
      << search.out;
  EXPECT_EQ(search.out.find("inj\n"), std::string::npos);

  // A file's name heads its results the same way: no name can forge a header line.
  WriteFile("d\n==> forged.txt", "a b\n");
  const CallResult forged = Call({"search", "1", "--tables", "d\n==> forged.txt"});
  EXPECT_EQ(forged.status, 0) << forged.err;
  EXPECT_NE(forged.out.find("==> d\\n==> forged.txt (inj\\n999\\tfake, 1) <==\r\n"),
            std::string::npos)
      << forged.out;
  EXPECT_EQ(forged.out.find("\n==> forged"), std::string::npos);
}

// Every message and header that quotes a name or a line from outside shows it as
// `value --tables` shows names: nothing forges a line or reaches the terminal raw.
TEST_F(CliTables, MessagesAndHeadersQuoteOutsideTextEscaped) {
  WriteFile(userTables_ / "t\n==> forged <==.txt", "a=1\n");
  WriteFile(userTables_ / "esc\x1b[2J.txt", "#!word-rule t\x1b]0;x\ay\n");
  const std::string escTable = (userTables_ / "esc\\x1b[2J.txt").string();
  const CallResult unvalued = Call({"value", "--unvalued", "--tables", "ab"});
  EXPECT_EQ(unvalued.status, 1);
  EXPECT_EQ(unvalued.out, "==> t\\n==> forged <== <==\nb\t1\n");
  EXPECT_EQ(unvalued.err,
            "esc\\x1b[2J: Unknown word rule 't\\x1b]0;x\\x07y' in " + escTable + ", line 1\n");

  const struct {
    std::vector<std::string> args;
    std::string err;  // its start
  } cases[] = {
      {{"value", "--tables", "ab"}, "esc\\x1b[2J: Unknown word rule 't\\x1b]0;x\\x07y' in "},
      {{"value", "--rules", "gone\x1b.txt", "a"}, "Cannot open file gone\\x1b.txt\n"},
      {{"value", "--encoding", "\x1b[2J", "a"}, "tallymaker-cli: unknown encoding \\x1b[2J ("},
      {{"value", "--\x1b[2J", "a"}, "tallymaker-cli: unknown option --\\x1b[2J\n"},
      {{std::string("\x9b") + "2J", "a"}, "tallymaker-cli: unknown command \\x9b2J\n"},
      {{"search", "1,,\r2", "ordinal.txt"}, "tallymaker-cli: empty target in 1,,\\r2\n"},
      {{"search", "1", "--format", "\x1b", "ordinal.txt"},
       "tallymaker-cli: unknown format \\x1b ("},
      {{"value", "--table", "no\x1b", "a"}, "No table named no\\x1b in "},
  };
  for (const auto& c : cases) {
    const CallResult r = Call(c.args);
    EXPECT_NE(r.status, 0) << c.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    for (const char raw : {'\x1b', '\r', '\a'})
      EXPECT_EQ(r.err.find(raw), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\x9b"), std::string::npos) << r.err;
  }
}

TEST_F(CliTables, TablesOptionWithoutAnyTableFails) {
  const CallResult r = Call({"value", "--tables", "abc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("No tables in " + userTables_.string(), 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists("rules.txt"));
}

TEST_F(CliTables, CommandsNeedingEveryTableGetNamedTablesOrTheFirstFailure) {
  const ParsedArgs good =
      ParseArgs({"--rules", "tens.txt", "--rules", "ordinal.txt"}, {kRulesOption}, {kTablesOption});
  const std::vector<NamedTable> tables = TablesFromOptions(good);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "tens");
  EXPECT_EQ(tables[1].name, "ordinal");
  EXPECT_EQ(tables[1].table.Size(), 3u);

  const ParsedArgs bad =
      ParseArgs({"--rules", "tens.txt", "--rules", "gone.txt"}, {kRulesOption}, {kTablesOption});
  try {
    TablesFromOptions(bad);
    ADD_FAILURE() << "a table that cannot be read was taken";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "gone: Cannot open file gone.txt");
  }
}

// The program as built finds the shipped tables in the build tree, as an installed copy
// finds them beside its folder, and a user table replaces the shipped one of its name.
TEST_F(CliTables, TheBuiltProgramFindsTheShippedTables) {
  WriteFile(userTables_ / "hebrew-standard.txt", "\xD7\xA9=1\n");  // shin
  const std::string command = "XDG_DATA_HOME='" + (dir_.Path() / "data").string() + "' '" +
                              TALLYMAKER_CLI "' value --tables 'שלום' > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << testing::ReadFile("err.txt");
  EXPECT_EQ(testing::ReadFile("out.txt"),
            "0\tarabic-abjad\n"
            "0\tarabic-abjad-maghribi\n"
            "0\tarmenian\n"
            "0\tchurch-slavonic\n"
            "0\tcoptic\n"
            "0\tenglish-alw\n"
            "0\tenglish-chaldean\n"
            "0\tenglish-extended\n"
            "0\tenglish-fibonacci\n"
            "0\tenglish-jewish\n"
            "0\tenglish-keypad\n"
            "0\tenglish-ordinal\n"
            "0\tenglish-primes\n"
            "0\tenglish-reduction\n"
            "0\tenglish-reverse-ordinal\n"
            "0\tenglish-reverse-reduction\n"
            "0\tenglish-satanic\n"
            "0\tenglish-septenary\n"
            "0\tenglish-squares\n"
            "0\tenglish-sumerian\n"
            "0\tenglish-trigonal\n"
            "0\tgeorgian\n"
            "0\tgothic\n"
            "0\tgreek-isopsephy\n"
            "0\tgreek-ordinal\n"
            "538\thebrew-achor\n"
            "93\thebrew-albam\n"
            "112\thebrew-atbash\n"
            "497\thebrew-avgad\n"
            "1342\thebrew-boneh\n"
            "936\thebrew-gadol\n"
            "1366\thebrew-kadmi\n"
            "16\thebrew-katan\n"
            "377\thebrew-kolel\n"
            "27091216\thebrew-meshulash\n"
            "536\thebrew-milui\n"   // שין למד ויו מם
            "380\thebrew-musafi\n"
            "160\thebrew-neelam\n"  // ין מד יו ם
            "52\thebrew-ordinal\n"
            "92536\thebrew-perati\n"
            "1\thebrew-standard\n"
            "0\tsyriac\n");

  // By name, the shipped tables and the user's copy that hides one.
  const std::string named = "XDG_DATA_HOME='" + (dir_.Path() / "data").string() + "' '" +
                            TALLYMAKER_CLI "' value --table hebrew-gadol --table hebrew-standard "
                            "--table hebrew-milui 'שלום' > out.txt 2> err.txt";
  const int namedRaw = std::system(named.c_str());
  ASSERT_TRUE(WIFEXITED(namedRaw));
  EXPECT_EQ(WEXITSTATUS(namedRaw), 0) << testing::ReadFile("err.txt");
  EXPECT_EQ(testing::ReadFile("out.txt"),
            "936\thebrew-gadol\n1\thebrew-standard\n536\thebrew-milui\n");
}

}  // namespace
}  // namespace tally::cli
