// Searching files and folders: rows against the literal walk, the same bytes for any
// number of workers, the formats' quoting, and failures that leave the rest searched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <tuple>

#include "cli_call.h"
#include "corpus_search.h"
#include "engine_testing.h"
#include "literal_reference.h"
#include "literal_search.h"
#include "tally/collation.h"
#include "tally/encoding.h"
#include "tally/integer_text.h"
#include "tally/pipeline.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"
#include "tally/word_split.h"
#include "temp_dir.h"
#include "worker_threads.h"

namespace tally::cli {
namespace {

namespace fs = std::filesystem;
using testing::TempCurrentDir;
using testing::WriteFile;

// Tables: positive values, negative ones, and values whose sums go round 32 bits.
const std::pair<const char*, const char*> kTables[] = {
    {"plain", "a=1\nb=2\nc=3\ne=5\nx=24\n"},
    {"negative", "a=1\nb=-2\nab=5\nc=0\ne=3\nx=-1\n"},
    {"wrapping", "a=2147483647\nb=1\nx=-2147483647\ne=1000000000\nc=-1\n"},
};
const char* const kPieces[] = {"a", "b", "ab", "AB", "c", "e", "x", "42", "\xC3\xA9", "z"};
const char* const kGaps[] = {" ", "  ", ", ", "-", "\t", "'"};
const char* const kBreaks[] = {"\n", "\r\n", "\r"};

std::string RandomDocument(std::mt19937& rng) {
  std::string text;
  for (int l = 0, lines = static_cast<int>(rng() % 5); l < lines; ++l) {
    if (l > 0) text += kBreaks[rng() % std::size(kBreaks)];
    for (int w = 0, words = static_cast<int>(rng() % 6); w < words; ++w) {
      if (w > 0 || rng() % 4 == 0) text += kGaps[rng() % std::size(kGaps)];
      text += kPieces[rng() % std::size(kPieces)];
    }
  }
  return text;
}

struct Word {
  std::string text;
  std::size_t line, column;  // 1-based
};

// The words Search reads, placed by finding each one after the last in its own line.
std::vector<Word> PlacedWords(const std::string& text) {
  std::vector<Word> words;
  std::size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    std::size_t from = 0;
    for (const std::string& word : SplitDocumentWords({line})) {
      if (word.empty()) continue;
      const std::size_t at = line.find(word, from);
      words.push_back({word, number, at + 1});
      from = at + word.size();
    }
  }
  return words;
}

struct Limits {
  std::size_t minWords = 1, maxWords = SIZE_MAX;
};

std::string ExpectedCsv(const std::vector<std::pair<std::string, std::string>>& files,
                        const std::vector<std::size_t>& tables, const std::vector<int32_t>& targets,
                        const Limits& limits) {
  std::string csv = "file,table,target,line,column,words,text\r\n";
  for (const auto& [path, text] : files) {
    const std::vector<Word> words = PlacedWords(text);
    for (std::size_t t : tables) {
      const RuleTable table = BuildRuleTable(kTables[t].second);
      std::vector<int32_t> values;
      for (const Word& w : words)
        values.push_back(reference::LiteralTextValue(w.text, table.RuleKeys(), table.RuleValues()));
      std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> runs;
      for (std::size_t k = 0; k < targets.size(); ++k)
        for (const WordRun& run :
             reference::LiteralTargetRuns(values, targets[k], {limits.minWords, limits.maxWords}))
          runs.emplace_back(run.first, run.last, k);
      std::sort(runs.begin(), runs.end());
      for (const auto& [first, last, k] : runs) {
        std::string joined;
        for (std::size_t i = first; i <= last; ++i)
          joined += (i > first ? " " : "") + words[i].text;
        csv += path + "," + kTables[t].first + "," + DecimalText(targets[k]) + "," +
               std::to_string(words[first].line) + "," + std::to_string(words[first].column) + "," +
               std::to_string(last - first + 1) + "," + joined + "\r\n";
      }
    }
  }
  return csv;
}

TEST(CliSearchCorpus, RowsMatchTheLiteralWalkForAnyNumberOfWorkers) {
  std::mt19937 rng(1616);
  std::size_t rows = 0;
  for (int round = 0; round < 40; ++round) {
    TempCurrentDir dir;
    for (const auto& [name, rules] : kTables) WriteFile(std::string(name) + ".txt", rules);
    // Names of letters only, so that the walk's order is the order of the paths' bytes.
    std::vector<std::pair<std::string, std::string>> files;
    fs::create_directories("corpus/deep/er");
    fs::create_directories("corpus/empty");
    const char* const folders[] = {"corpus/", "corpus/deep/", "corpus/deep/er/"};
    for (int f = 0, n = 1 + static_cast<int>(rng() % 6); f < n; ++f) {
      const std::string path = std::string(folders[rng() % 3]) + static_cast<char>('a' + f) +
                               static_cast<char>('a' + rng() % 26);
      if (fs::exists(path)) continue;
      files.emplace_back(path, RandomDocument(rng));
      WriteFile(path, files.back().second);
    }
    std::sort(files.begin(), files.end());

    std::vector<std::size_t> tables;
    std::vector<std::string> args = {"search", ""};
    for (std::size_t t = 0; t < std::size(kTables); ++t)
      if (rng() % 2 || (t + 1 == std::size(kTables) && tables.empty())) {
        tables.push_back(t);
        args.insert(args.end(), {"--rules", std::string(kTables[t].first) + ".txt"});
      }
    std::vector<int32_t> targets;
    const int32_t pool[] = {0, 1, 3, 5, 6, -1, -2, INT32_MAX, INT32_MIN + 1};
    for (std::size_t k = 0, n = 1 + rng() % 3; k < n; ++k) {
      targets.push_back(pool[rng() % std::size(pool)]);
      args[1] += (k ? "," : "") + DecimalText(targets.back());
    }
    Limits limits;
    if (rng() % 3 == 0) {
      limits.minWords = 1 + rng() % 3;
      args.insert(args.end(), {"--min-words", std::to_string(limits.minWords)});
    }
    if (rng() % 3 == 0) {
      limits.maxWords = 1 + rng() % 3;
      args.insert(args.end(), {"--max-words", std::to_string(limits.maxWords)});
    }
    args.insert(args.end(), {"--format", "csv", "corpus"});

    const std::string expected = ExpectedCsv(files, tables, targets, limits);
    for (const char* workers : {"1", "2", "8"}) {
      std::vector<std::string> withWorkers = args;
      withWorkers.insert(withWorkers.end(), {"-j", workers});
      const CallResult r = Call(withWorkers);
      ASSERT_EQ(r.status, 0) << r.err;
      ASSERT_EQ(r.out, expected) << "round " << round << " -j " << workers << " " << args[1];
    }
    rows += static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n')) - 1;
  }
  EXPECT_GT(rows, 200u);
}

// A long file, whose results pass through the workers in many pieces; a file large
// enough to be split into ranges of words among threads; and many files, among which
// later ones finish first: the same bytes for every number of workers.
TEST(CliSearchCorpus, LargeOutputsKeepTheirOrder) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  fs::create_directory("c");
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "a b c d ";
  WriteFile("c/0big.txt", big);
  std::string huge;
  for (int i = 0; huge.size() < (17 << 20); ++i)
    huge += "x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x a b " +
            std::to_string(i % 10) + "\n";
  WriteFile("c/1huge.txt", huge);
  for (int i = 0; i < 30; ++i)
    WriteFile("c/f" + std::to_string(10 + i) + ".txt", "b a c " + std::to_string(i));
  const CallResult one = Call({"search", "3,6", "c", "--format", "tsv", "-j", "1"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_GT(one.out.size(), 8u << 20);
  // Workers past the cores are not made: a thousand million, or more, are the cores' number.
  for (const char* workers : {"2", "8", "999999999", "12345678901234567890123"})
    EXPECT_TRUE(Call({"search", "3,6", "c", "--format", "tsv", "-j", workers}).out == one.out)
        << workers;
  // A failed write ends the whole run at once, in one line, whichever worker met it.
  for (const char* workers : {"1", "2"}) {
    const CallResult full =
        Call({"search", "3,6", "c", "--format", "tsv", "-j", workers, "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "Cannot create file /dev/full: No space left on device\n") << workers;
  }
}

// Threads the system refuses (a process or memory limit) leave their share to those
// that started, the caller's own at least: none, one, or a few, before the files are
// taken, and among the ranges of a file large enough to be split.
TEST(CliSearchCorpus, RefusedThreadsLeaveTheirWorkToOthers) {
  TempCurrentDir dir;
  fs::create_directory("c");
  // Under "plain" e is worth 5 and c 3: a run only at each c, one every 1000 lines.
  std::string huge;
  for (int i = 0; huge.size() < (17 << 20); ++i) huge += i % 1000 ? "e e e e e e e\n" : "e c e\n";
  WriteFile("c/0huge.txt", huge);
  for (int i = 0; i < 12; ++i)
    WriteFile("c/f" + std::to_string(10 + i) + ".txt", "b a c " + std::to_string(i) + " a");
  struct StringSink final : ByteSink {
    void Write(std::string_view bytes) override { text += bytes; }
    std::string text;
  };
  CorpusSearch search;
  search.targets = {3, 6};
  search.tables.push_back({"plain", BuildRuleTable(kTables[0].second)});
  search.format = ResultFormat::Tsv;
  const std::vector<CorpusEntry> entries = ListCorpusFiles({"c"}, {});
  auto run = [&](unsigned workers, std::optional<std::size_t> starts) {
    LimitThreadStartsForTesting(starts);
    StringSink out;
    std::ostringstream err;
    search.workers = workers;
    const std::size_t failed = SearchCorpus(entries, std::nullopt, search, out, err);
    LimitThreadStartsForTesting(std::nullopt);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(err.str(), "");
    return out.text;
  };
  const std::string one = run(1, std::nullopt);
  EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 1000);
  for (std::size_t starts : {0, 2, 9})
    EXPECT_TRUE(run(8, starts) == one) << starts << " threads given";
}

// A file past the size from which the work is split among threads: its Search report,
// and its rows made in ranges on several threads, are those built in memory in one walk.
TEST(CliSearchCorpus, ASplitFileSearchesAsInMemory) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  const char* const words[] = {"the", "cat", "sat", "on",  "a", "mat",
                               "The", "CAT", "dog", "ran", "x", "\xC3\xA9t\xC3\xA9",
                               "zz"};
  std::mt19937 rng(1717);
  std::string text;
  while (text.size() < (17 << 20)) {
    for (int w = 0, n = 1 + static_cast<int>(rng() % 12); w < n; ++w)
      text += std::string(w ? (rng() % 5 ? " " : ", ") : "") + words[rng() % std::size(words)];
    text += rng() % 3 ? "\r\n" : "\n";
  }
  WriteFile("big.txt", text);
  const std::vector<std::string_view> lines = SplitLines(text);
  const RuleTable table = BuildRuleTable(DefaultRulesText());

  const CallResult report = Call({"search", "64", "big.txt", "-j", "2"});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string inMemory = ReportBytes(
      tally::SearchReport(lines, 0, false, "big.txt", table, 64, Collation(DetectEncoding(text))));
  EXPECT_GT(inMemory.size(), 1000u);
  EXPECT_TRUE(report.out == inMemory);

  struct Rows final : RunSink {
    std::string tsv = "file\ttable\ttarget\tline\tcolumn\twords\ttext\n";
    std::string joined;
    bool Run(const RunRecord& run) override {
      run.Text(joined);
      tsv += "big.txt\trules\t" + std::string(run.target ? "100" : "64") + "\t" +
             std::to_string(run.line + 1) + "\t" + std::to_string(run.column + 1) + "\t" +
             std::to_string(run.Words()) + "\t" + joined + "\n";
      return true;
    }
  } rows;
  ForEachRun(lines, 0, table, {64, 100}, {}, rows, kNoOffsets);
  // Rows enough for many ranges of a megabyte.
  EXPECT_GT(rows.tsv.size(), 8u << 20);
  const CallResult split = Call({"search", "64,100", "big.txt", "--format", "tsv", "-j", "2"});
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_TRUE(split.out == rows.tsv);
}

TEST(CliSearchCorpus, FormatsQuoteWhatTheyMust) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  WriteFile("t,a\"b.txt", "x");
  fs::create_directory("we\"ird, f\tolder");
  // "\xE9" alone is no UTF-8: it reads as Windows-1252 e-acute, \x80 as the euro sign.
  // Only the letters t (20) and z (26) have values.
  WriteFile("we\"ird, f\tolder/doc", "the cat\n\xE9t\xC3\xA9 \x80z\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"search", "57", "--format", "csv", "we\"ird, f\tolder"},
       "file,table,target,line,column,words,text\r\n"
       "\"we\"\"ird, f\tolder/doc\",rules,57,1,1,2,the cat\r\n"},
      {{"search", "57", "--format", "csv", "--rules", "t,a\"b.txt", "we\"ird, f\tolder"},
       "file,table,target,line,column,words,text\r\n"},
      {{"search", "57", "--format", "tsv", "we\"ird, f\tolder"},
       "file\ttable\ttarget\tline\tcolumn\twords\ttext\n"
       "we\"ird, f\\tolder/doc\trules\t57\t1\t1\t2\tthe cat\n"},
      {{"search", "20,46", "--format", "jsonl", "we\"ird, f\tolder/doc"},
       "{\"file\":\"we\\\"ird, f\\u0009older/doc\",\"table\":\"rules\",\"target\":20,"
       "\"line\":2,\"column\":1,\"words\":1,\"text\":\"\\u00e9t\xC3\xA9\"}\n"
       "{\"file\":\"we\\\"ird, f\\u0009older/doc\",\"table\":\"rules\",\"target\":46,"
       "\"line\":2,\"column\":1,\"words\":2,\"text\":\"\\u00e9t\xC3\xA9 \\u20acz\"}\n"},
  };
  for (const Case& c : cases) {
    const CallResult r = Call(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[3];
  }
  // A line break, or a CR alone, can stand in a file's name, never in a run.
  const struct {
    const char* name;
    const char* csv;
    const char* tsv;
  } names[] = {
      {"two\nlines", "\"two\nlines\"", "two\\nlines"},
      {"car\rriage", "\"car\rriage\"", "car\\rriage"},
      {"cr\r\nlf", "\"cr\r\nlf\"", "cr\\r\\nlf"},
  };
  for (const auto& n : names) {
    WriteFile(n.name, "the cat");
    EXPECT_EQ(Call({"search", "57", "--format", "csv", n.name}).out,
              std::string("file,table,target,line,column,words,text\r\n") + n.csv +
                  ",rules,57,1,1,2,the cat\r\n");
    EXPECT_EQ(Call({"search", "57", "--format", "tsv", n.name}).out,
              std::string("file\ttable\ttarget\tline\tcolumn\twords\ttext\n") + n.tsv +
                  "\trules\t57\t1\t1\t2\tthe cat\n");
  }
  // A table's name holding a comma and a quote is quoted like any field.
  WriteFile("d.txt", "x");
  EXPECT_EQ(Call({"search", "0", "--format", "csv", "--rules", "t,a\"b.txt", "d.txt"}).out,
            "file,table,target,line,column,words,text\r\nd.txt,\"t,a\"\"b\",0,1,1,1,x\r\n");
}

TEST(CliSearchCorpus, TextReportsFollowHeadersOnlyWhenThereAreSeveral) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  WriteFile("half.txt",
            "a=2\nb=4\nc=6\nd=8\ne=10\nf=12\ng=14\nh=16\ni=18\nj=20\nk=22\nl=24\n"
            "m=26\nn=28\no=30\np=32\nq=34\nr=36\ns=38\nt=40\nu=42\nv=44\nw=46\n"
            "x=48\ny=50\nz=52\n");
  fs::create_directory("c");
  WriteFile("c/cat.txt", "the cat\r\nsat on a mat\r\n");
  WriteFile("c/dog.txt", "cat sat");
  EXPECT_EQ(Call({"search", "64", "c/cat.txt"}).out, "cat sat  = 64\r\non a mat  = 64\r\n");
  EXPECT_EQ(Call({"search", "64", "c"}).out,
            "==> c/cat.txt (rules, 64) <==\r\ncat sat  = 64\r\non a mat  = 64\r\n"
            "==> c/dog.txt (rules, 64) <==\r\ncat sat  = 64\r\n");
  EXPECT_EQ(
      Call({"search", "64,128", "c/dog.txt", "--rules", "rules.txt", "--rules", "half.txt"}).out,
      "==> c/dog.txt (rules, 64) <==\r\ncat sat  = 64\r\n"
      "==> c/dog.txt (rules, 128) <==\r\n"
      "==> c/dog.txt (half, 64) <==\r\n"
      "==> c/dog.txt (half, 128) <==\r\ncat sat  = 128\r\n");
}

TEST(CliSearchCorpus, WordLimitsAtTheirEdges) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  // "on a mat" = 64 has three words and "cat sat" two.
  WriteFile("cat.txt", "the cat\nsat on a mat\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--max-words", "3"}, "cat sat  = 64\r\non a mat  = 64\r\n"},
      {{"--max-words", "2"}, "cat sat  = 64\r\n"},
      {{"--max-words", "1"}, ""},
      {{"--min-words", "2"}, "cat sat  = 64\r\non a mat  = 64\r\n"},
      {{"--min-words", "3"}, "on a mat  = 64\r\n"},
      {{"--min-words", "4"}, ""},
      {{"--min-words", "3", "--max-words", "3"}, "on a mat  = 64\r\n"},
      // A count past any that could matter is no limit, or a limit no run reaches.
      {{"--max-words", "99999999999999999999999"}, "cat sat  = 64\r\non a mat  = 64\r\n"},
      {{"--min-words", "10000000000"}, ""},
  };
  for (const auto& [limits, expected] : cases) {
    std::vector<std::string> args = {"search", "64", "cat.txt"};
    args.insert(args.end(), limits.begin(), limits.end());
    const CallResult r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << limits[0] << " " << limits[1];
  }
  // A short run is walked past: the walk from "a" finds "a b" (too short) and goes on to
  // "0 a b", which is listed before "b 0 a", the run of the next start.
  WriteFile("short.txt", "a b 0 a b");
  EXPECT_EQ(Call({"search", "3", "short.txt", "--min-words", "3"}).out,
            "0 a b  = 3\r\nb 0 a  = 3\r\n");
}

TEST(CliSearchCorpus, FailuresLeaveTheRestSearched) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  fs::create_directories("c/sub");
  WriteFile("c/a.txt", "cat sat");
  WriteFile("c/sub/b.txt", "cat sat");
  WriteFile("c/.hidden.txt", "cat sat");
  WriteFile("c/notes.md", "cat sat");
  // A link to its own folder's parent: followed, the walk would never end.
  fs::create_directory_symlink("..", "c/sub/up");
  fs::create_symlink("../a.txt", "c/sub/link.txt");
  fs::create_symlink("gone.txt", "c/sub/broken.txt");

  const CallResult r = Call({"search", "64", "c", "missing.txt", "c/a.txt", "--format", "csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Cannot open file missing.txt\n");
  EXPECT_EQ(r.out,
            "file,table,target,line,column,words,text\r\n"
            "c/a.txt,rules,64,1,1,2,cat sat\r\n"
            "c/notes.md,rules,64,1,1,2,cat sat\r\n"
            "c/sub/b.txt,rules,64,1,1,2,cat sat\r\n"
            "c/sub/link.txt,rules,64,1,1,2,cat sat\r\n"
            "c/a.txt,rules,64,1,1,2,cat sat\r\n");

  const CallResult picked = Call({"search", "64", "c", "--hidden", "--include", "*.txt",
                                  "--include", "b*", "--format", "csv"});
  EXPECT_EQ(picked.out,
            "file,table,target,line,column,words,text\r\n"
            "c/.hidden.txt,rules,64,1,1,2,cat sat\r\n"
            "c/a.txt,rules,64,1,1,2,cat sat\r\n"
            "c/sub/b.txt,rules,64,1,1,2,cat sat\r\n"
            "c/sub/link.txt,rules,64,1,1,2,cat sat\r\n");

  if (::geteuid() != 0) {
    WriteFile("c/locked.txt", "cat sat");
    ::chmod("c/locked.txt", 0);
    const CallResult locked = Call({"search", "64", "c", "--format", "csv"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.err, "Cannot open file c/locked.txt\n");
    EXPECT_NE(locked.out.find("c/sub/b.txt"), std::string::npos);
  }

  // The output file is replaced once, whole, even when a file failed.
  WriteFile("out.csv", "old");
  EXPECT_EQ(Call({"search", "64", "c", "missing.txt", "--format", "csv", "-o", "out.csv"}).status,
            1);
  EXPECT_EQ(testing::ReadFile("out.csv"),
            Call({"search", "64", "c", "missing.txt", "--format", "csv"}).out);
}

TEST(CliSearchCorpus, WrongUseIsStatusTwo) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  WriteFile("cat.txt", "the cat");
  const std::vector<std::vector<std::string>> cases = {
      {"search", "1,,2", "cat.txt"},
      {"search", "1,", "cat.txt"},
      {"search", "64", "cat.txt", "--format", "xml"},
      {"search", "64", "cat.txt", "-j", "0"},
      {"search", "64", "cat.txt", "-j", "two"},
      {"search", "64", "cat.txt", "--max-words", "0"},
      {"search", "64", "cat.txt", "--min-words", "-1"},
      {"search", "64", "cat.txt", "--format", "csv", "--html"},
      {"calculate", "cat.txt", "--format", "json"},
  };
  for (const auto& args : cases) {
    const CallResult r = Call(args);
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[3];
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tally::cli

namespace tally::cli {
namespace {

TEST(CliCalculateRows, OneRowAWordWithAValueATable) {
  TempCurrentDir dir;
  WriteFile("rules.txt", DefaultRulesText());
  WriteFile("double.txt", "a=2\nt=40\n");
  // Quoted items keep their place (the quote's column); empty items give no row.
  WriteFile("doc.txt", "the cat,, \"sa\"\"t\"\r\n  a\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"calculate", "doc.txt", "--format", "csv"},
       "file,line,column,word,rules\r\ndoc.txt,1,1,the,33\r\ndoc.txt,1,5,cat,24\r\n"
       "doc.txt,1,11,\"sa\"\"t\",40\r\ndoc.txt,2,3,a,1\r\n"},
      {{"calculate", "--format", "tsv", "--rules", "rules.txt", "--rules", "double.txt",
        "--ignore-columns", "4", "doc.txt"},
       "file\tline\tcolumn\tword\trules\tdouble\ndoc.txt\t1\t5\tcat\t24\t42\n"
       "doc.txt\t1\t11\tsa\"t\t40\t42\n"},
      {{"calculate", "--format", "jsonl", "--rules", "double.txt"},
       "{\"file\":\"-\",\"line\":1,\"column\":1,\"word\":\"at\",\"double\":42}\n"},
  };
  for (const Case& c : cases) {
    const CallResult r = Call(c.args, "at");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[2];
  }
  // The report itself has one table.
  EXPECT_EQ(Call({"calculate", "doc.txt", "--rules", "rules.txt", "--rules", "double.txt"}).status,
            2);
}

}  // namespace
}  // namespace tally::cli
