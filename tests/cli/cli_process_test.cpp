// The real tallymaker-cli as a shell runs it: redirections, pipes, FIFOs, memory limits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tally/rule_table.h"
#include "temp_dir.h"

namespace tally::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string err;
};

class CliProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFile("rules.txt", DefaultRulesText());
    testing::WriteFile("cat.txt", "the cat\r\nsat on a mat\r\n");
  }

  // Runs script under bash with $CLI naming the program; its standard error is kept.
  static Outcome Run(const std::string& script) {
    const std::string command = "CLI='" TALLYMAKER_CLI "' /bin/bash -c '" + script + "' 2>err.log";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFile("err.log")};
  }

  static constexpr const char* kReport =
      "the[33] cat[24] [57]\r\nsat[40] on[29] a[1] mat[34] [104]\r\nDocument Total: 161\r\n";
  testing::TempCurrentDir dir_;
};

TEST_F(CliProcess, OutputsThatAreNoRegularFileAreWrittenInPlace) {
  const std::string earlier = "earlier entry\n";
  for (const char* out : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
    testing::WriteFile("log.txt", earlier);
    const Outcome r = Run(std::string("\"$CLI\" calculate cat.txt -o ") + out + " >> log.txt");
    EXPECT_EQ(r.status, 0) << out << r.err;
    EXPECT_EQ(testing::ReadFile("log.txt"), earlier + kReport) << out;
  }

  Outcome piped = Run("set -o pipefail; \"$CLI\" calculate cat.txt -o /dev/stdout | cat > piped.txt");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(testing::ReadFile("piped.txt"), kReport);

  Outcome fifo = Run("mkfifo fifo; cat fifo > got.txt & \"$CLI\" calculate cat.txt -o fifo; s=$?; wait; exit $s");
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(testing::ReadFile("got.txt"), kReport);
  EXPECT_EQ(fs::status("fifo").type(), fs::file_type::fifo);

  Outcome device = Run("\"$CLI\" calculate cat.txt -o /dev/null");
  EXPECT_EQ(device.status, 0) << device.err;
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

TEST_F(CliProcess, ALinkLoopIsNoOutput) {
  const Outcome r = Run("ln -s b a; ln -s a b; \"$CLI\" calculate cat.txt -o a");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Cannot create file a\n");
  EXPECT_EQ(fs::read_symlink("a"), "b");
}

TEST_F(CliProcess, AFullStandardOutputIsSaid) {
  for (const char* command : {"value abc", "calculate cat.txt", "search 64 cat.txt"}) {
    const Outcome r = Run(std::string("\"$CLI\" ") + command + " > /dev/full");
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "Cannot write to standard output\n") << command;
  }
}

// Under a 300 MB address-space limit: inputs that never end meet the read limit, and work
// that does not fit says so instead of aborting.
TEST_F(CliProcess, ExhaustedMemoryIsSaidNotAborted) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under the limit";
#endif
#endif
  testing::WriteFile("ab.txt", "a=1\nb=1\n");
  std::string many;
  for (int i = 0; i < 15'000'000; ++i) many += "a ";
  testing::WriteFile("many.txt", many);
  const std::pair<const char*, const char*> cases[] = {
      {"\"$CLI\" value < /dev/zero", "Not enough memory to read standard input\n"},
      {"\"$CLI\" calculate /dev/zero", "Not enough memory to read /dev/zero\n"},
      {"\"$CLI\" value --rules /dev/zero abc", "Not enough memory to read /dev/zero\n"},
      {"\"$CLI\" search 2 --rules ab.txt many.txt > /dev/null", "Not enough memory\n"},
  };
  for (const auto& [command, said] : cases) {
    const Outcome r = Run(std::string("ulimit -v 300000; ") + command);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, said) << command;
  }
}

// script(1) gives the program a terminal: the progress line shows there, and only there.
TEST_F(CliProcess, SearchProgressShowsOnATerminalOnly) {
  fs::create_directory("c");
  for (const char* name : {"c/1.txt", "c/2.txt", "c/3.txt"})
    testing::WriteFile(name, "the cat\r\nsat on a mat\r\n");
  testing::WriteFile("tty.sh",
                     "script -qec \"'$CLI' search 64 c --format csv -o shown.csv\" /dev/null "
                     "> shown.log\n"
                     "script -qec \"'$CLI' search 64 c --format csv -o quiet.csv --quiet\" "
                     "/dev/null > quiet.log\n"
                     "\"$CLI\" search 64 c --format csv -o piped.csv\n");
  const Outcome r = Run("bash tty.sh");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string shown = testing::ReadFile("shown.log");
  EXPECT_NE(shown.find("/3 files, "), std::string::npos) << shown;
  EXPECT_EQ(testing::ReadFile("quiet.log").find("files"), std::string::npos);
  EXPECT_EQ(r.err, "");  // standard error is no terminal here
  const std::string rows = testing::ReadFile("piped.csv");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 7);
  EXPECT_EQ(testing::ReadFile("shown.csv"), rows);
  EXPECT_EQ(testing::ReadFile("quiet.csv"), rows);
}

}  // namespace
}  // namespace tally::cli
