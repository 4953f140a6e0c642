// --encoding: documents in legacy code pages valued as their UTF-8 text.
#include <gtest/gtest.h>

#include <string>

#include "cli_call.h"
#include "temp_dir.h"

namespace tally::cli {
namespace {

using testing::WriteFile;

// The rules directory comes from the TALLYMAKER_EXAMPLE_RULES macro, and each table is a .txt file
// inside it.
std::string Table(const char* name) {
  return std::string(TALLYMAKER_EXAMPLE_RULES) + "/" + name + ".txt";
}

const std::string kEmet1255 = "\xE0\xEE\xFA";             // אמת
const std::string kLogos8859_7 = "\xCB\xFC\xE3\xEF\xF2";  // Λόγος

// Each case pairs one encoding name or alias with the same byte string and expects the same value,
// whether the text comes on standard input or as an argument.
TEST(CliEncoding, ValuesTheCodePagesLetters) {
  struct Case {
    const char* encoding;
    std::string bytes;
    const char* table;
    const char* value;
  };
  const Case cases[] = {
      {"windows-1255", kEmet1255, "hebrew-standard", "441\n"},
      {"iso-8859-8", kEmet1255, "hebrew-standard", "441\n"},
      {"ISO_8859-8", kEmet1255, "hebrew-standard", "441\n"},
      {"iso-8859-7", kLogos8859_7, "greek-isopsephy", "373\n"},
      {"windows-1253", kLogos8859_7, "greek-isopsephy", "373\n"},
      {"greek", kLogos8859_7, "greek-isopsephy", "373\n"},
  };
  for (const Case& c : cases) {
    // The encoding given as a separate argument, with the text on standard input.
    const CallResult fromInput = Call({"value", "--encoding", c.encoding, "--rules", Table(c.table)}, c.bytes);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, c.value) << c.encoding;
    // The same encoding given in the "--encoding=name" form, with the text as the last argument.
    const CallResult fromArgument =
        Call({"value", "--encoding=" + std::string(c.encoding), "--rules", Table(c.table), c.bytes});
    EXPECT_EQ(fromArgument.out, c.value) << c.encoding;
    // Read as bytes, the letters have no key.
    EXPECT_EQ(Call({"value", "--rules", Table(c.table)}, c.bytes).out, "0\n");
  }
  // With two --rules tables, the output has one line per table: the value, a tab, then the table's
  // name.
  const CallResult tables = Call({"value", "--encoding", "iso-8859-7", "--rules",
                                  Table("greek-isopsephy"), "--rules", Table("greek-ordinal")},
                                 kLogos8859_7);
  EXPECT_EQ(tables.out, "373\tgreek-isopsephy\n62\tgreek-ordinal\n");
}

TEST(CliEncoding, ReportsAreWrittenInUtf8) {
  testing::TempCurrentDir dir;
  WriteFile("emet.txt", kEmet1255 + " " + kEmet1255 + "\r\n");
  const std::string rules = Table("hebrew-standard");

  const CallResult calculate =
      Call({"calculate", "--encoding", "windows-1255", "--rules", rules, "emet.txt"});
  EXPECT_EQ(calculate.status, 0) << calculate.err;
  // Each word is followed by its value, the line by its sum (441 + 441 = 882), and the output ends
  // with the document total, every line ending in CR LF.
  EXPECT_EQ(calculate.out, "אמת[441] אמת[441] [882]\r\nDocument Total: 882\r\n");

  // The second word starts at column 8 because the first word's three letters take two UTF-8 bytes
  // each, and the space follows them.
  const CallResult rows = Call(
      {"calculate", "--format", "tsv", "--encoding", "windows-1255", "--rules", rules, "emet.txt"});
  EXPECT_EQ(rows.out,
            "file\tline\tcolumn\tword\thebrew-standard\n"
            "emet.txt\t1\t1\tאמת\t441\n"
            "emet.txt\t1\t8\tאמת\t441\n");  // columns count the UTF-8 bytes

  const CallResult search =
      Call({"search", "441", "--encoding", "windows-1255", "--rules", rules, "--format", "jsonl", "."});
  EXPECT_EQ(search.status, 0) << search.err;
  EXPECT_EQ(search.out,
            "{\"file\":\"./emet.txt\",\"table\":\"hebrew-standard\",\"target\":441,\"line\":1,"
            "\"column\":1,\"words\":1,\"text\":\"אמת\"}\n"
            "{\"file\":\"./emet.txt\",\"table\":\"hebrew-standard\",\"target\":441,\"line\":1,"
            "\"column\":8,\"words\":1,\"text\":\"אמת\"}\n");

  const CallResult fromInput =
      Call({"search", "882", "--encoding", "windows-1255", "--rules", rules}, kEmet1255 + " " + kEmet1255);
  // Only the two words together reach 882, so the output must begin with that two-word run.
  EXPECT_EQ(fromInput.out.find("אמת אמת"), 0u) << fromInput.out;
}

TEST(CliEncoding, UndefinedBytesStayWithoutValue) {
  // 0xA1 has no character in ISO-8859-8: it stays a character of its own, worth nothing.
  const std::string rules = Table("hebrew-standard");
  EXPECT_EQ(Call({"value", "--encoding", "iso-8859-8", "--rules", rules}, "\xA1\xE0").out, "1\n");
  const CallResult report =
      Call({"calculate", "--encoding", "iso-8859-8", "--rules", rules}, "\xA1\xE0");
  // The line holds one word worth 1, so the line total and the document total are 1 as well.
  EXPECT_EQ(report.out, "\xF4\x8F\xBE\xA1\xD7\x90[1] [1]\r\nDocument Total: 1\r\n");
}

TEST(CliEncoding, DetectedEncodingsStandAsTheyAre) {
  testing::TempCurrentDir dir;
  // é as one byte (Windows-1252) and as two (UTF-8) under a table that has both.
  WriteFile("t.txt", "\xE9=5\r\n\xC3\xA9=7\r\n");
  // The value read with no --encoding is the reference, and each of the three names must give that
  // same value for both byte forms of the text.
  for (const std::string text : {"caf\xE9", "caf\xC3\xA9"}) {
    const std::string plain = Call({"value", "--rules", "t.txt"}, text).out;
    for (const char* name : {"utf-8", "windows-1252", "cp1252"})
      EXPECT_EQ(Call({"value", "--encoding", name, "--rules", "t.txt"}, text).out, plain) << name;
  }
}

TEST(CliEncoding, UnknownNameIsAUsageErrorListingTheNames) {
  testing::TempCurrentDir dir;
  // The names given are unknown, empty or missing altogether; each case must end with status 2 and
  // print nothing to standard output.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"value", "--encoding", "latin-9", "x"},
        {"calculate", "--encoding", "utf-16"},
        {"calculate", "--format", "csv", "--encoding", "ebcdic"},
        {"search", "1", "--encoding", ""},
        {"value", "--encoding"}}) {
    const CallResult r = Call(args, "a");
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_TRUE(r.out.empty());
    // The last case has only two arguments, since no name follows --encoding, and for it the list
    // of names is not checked.
    if (args.size() > 2) {
      EXPECT_NE(r.err.find("utf-8, windows-1252, windows-1255, iso-8859-8, windows-1253, "
                           "iso-8859-7, windows-1256, iso-8859-6, windows-1251, koi8-r"),
                std::string::npos)
          << r.err;
    }
  }
  // Refused before the rules are looked for: no "rules.txt" is written.
  EXPECT_EQ(testing::EntryCount(), 0);
}

}  // namespace
}  // namespace tally::cli
