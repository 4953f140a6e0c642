// The frame that both reports share: counted parts, prefixes, the HTML header, and the
// report file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tally/collation.h"
#include "tally/error.h"
#include "tally/report.h"
#include "tally/text_lines.h"
#include "temp_dir.h"
#include "engine_testing.h"

namespace tally {
namespace {

TEST(ReportFrame, CountedPartAndPrefixSplitTheLineAtTheColumnStart) {
  struct Case {
    const char* line;
    int32_t columnStart;
    const char* prefix;
    const char* counted;
  };
  const Case cases[] = {
      {"12345678", 0, "", "12345678"},
      {"12345678", -3, "", "12345678"},
      {"12345678", INT32_MIN, "", "12345678"},
      {"12345678", 1, "", "12345678"},
      {"12345678", 5, "1234", "5678"},
      {"12345678", 8, "1234567", "8"},
      {"12345678", 9, "12345678", ""},
      {"123", 5, "123", ""},
      {"", 5, "", ""},
      {"12345678", INT32_MAX, "12345678", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinePrefix(c.line, c.columnStart), c.prefix) << c.line << " " << c.columnStart;
    EXPECT_EQ(CountedPart(c.line, c.columnStart), c.counted) << c.line << " " << c.columnStart;
  }
}

TEST(ReportFrame, ColumnStartFromEntryIsTheEntryPlusOne) {
  const std::pair<const char*, int32_t> cases[] = {
      {"9", 10},  {"0", 1},   {"", 1},    {"abc", 1},         {"  12", 13},
      {"12 ", 1}, {"+7", 8},  {"-3", -2}, {"$1F", 32},        {"2147483647", INT32_MIN},
      {"2147483648", 1},
  };
  for (const auto& [entry, expected] : cases) EXPECT_EQ(ColumnStartFromEntry(entry), expected) << entry;
}

TEST(ReportFrame, HeaderNamesTheFileAndEscapesIt) {
  EXPECT_EQ(ReportHeader("Untitled"),
            "<HTML><TITLE>Untitled Generated Output</TITLE><BODY><H1>Untitled Generated "
            "Output</H1><P>");
  EXPECT_EQ(ReportHeader("C:\\texts\\cat.txt"),
            "<HTML><TITLE>C:\\texts\\cat.txt Generated Output</TITLE><BODY><H1>C:\\texts\\cat.txt "
            "Generated Output</H1><P>");
  // A file name is text, never markup.
  EXPECT_EQ(ReportHeader("/tmp/<script>a&b</script>.txt"),
            "<HTML><TITLE>/tmp/&lt;script&gt;a&amp;b&lt;/script&gt;.txt Generated "
            "Output</TITLE><BODY><H1>/tmp/&lt;script&gt;a&amp;b&lt;/script&gt;.txt Generated "
            "Output</H1><P>");
  EXPECT_EQ(HtmlEscape("a&amp;<>\"'\xE9"), "a&amp;amp;&lt;&gt;\"'\xE9");
}

TEST(ReportFrame, ResultsFileHoldsEveryLineWithCrLf) {
  testing::TempCurrentDir dir;
  testing::WriteFile("results.txt", "an older and much longer report\r\n");
  WriteReport({"first", "", std::string("nul\0byte", 8)});
  EXPECT_EQ(testing::ReadFile("results.txt"), std::string("first\r\n\r\nnul\0byte\r\n", 19));
  WriteReport({});
  EXPECT_EQ(testing::ReadFile("results.txt"), "");
  EXPECT_EQ(ReportBytes({"a", "b"}), "a\r\nb\r\n");
}

TEST(ReportFrame, UnwritableResultsFileFailsWithItsName) {
  testing::TempCurrentDir dir;
  testing::WriteFile("results.txt", "old");
  ::chmod("results.txt", 0444);
  try {
    WriteReport({"new"});
    FAIL() << "wrote a read-only results.txt";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot create file results.txt");
  }
  EXPECT_EQ(testing::ReadFile("results.txt"), "old");
}

// The streamed reports write, byte for byte, what the lists hold.
TEST(ReportFrame, StreamedReportsWriteWhatTheListsHold) {
  testing::TempCurrentDir dir;
  const RuleTable table = BuildRuleTable(DefaultRulesText());
  const Collation collation(TextEncoding::Utf8, "");
  for (const char* text : {"", "the cat\r\nsat on a mat\r\n", "The dog the\nthe  42 cat\n\nx"}) {
    const std::vector<std::string_view> lines = SplitLines(text);
    for (bool html : {false, true}) {
      SCOPED_TRACE(std::string(text) + (html ? " html" : " plain"));
      WriteCalculateReport(lines, 0, html, "Untitled", table);
      EXPECT_EQ(testing::ReadFile("results.txt"),
                ReportBytes(CalculateReport(lines, 0, html, "Untitled", table)));
      WriteSearchReport(lines, 0, html, "Untitled", table, 33, collation, "other.txt");
      EXPECT_EQ(testing::ReadFile("other.txt"),
                ReportBytes(SearchReport(lines, 0, html, "Untitled", table, 33, collation)));
    }
  }
}

TEST(ReportFrame, AFailedReportLeavesTheOldResultsWhole) {
  testing::TempCurrentDir dir;
  testing::WriteFile("results.txt", "old");
  // The value text "$80000000" fails once its key is met, after the first line is out.
  const RuleTable table = BuildRuleTable("a=$80000000\nb=2\n");
  const std::vector<std::string_view> lines = {"b b", "a"};
  EXPECT_THROW(WriteCalculateReport(lines, 0, false, "Untitled", table), Error);
  EXPECT_THROW(WriteSearchReport(lines, 0, false, "Untitled", table, 2,
                                 Collation(TextEncoding::Utf8, "")),
               Error);
  EXPECT_EQ(testing::ReadFile("results.txt"), "old");
  EXPECT_EQ(testing::EntryCount(), 1);
}

}  // namespace
}  // namespace tally
