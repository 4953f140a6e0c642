// The real tallymaker-cli as a shell runs it: redirections, pipes, FIFOs, memory limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  EXPECT_EQ(r.err, "Cannot create file a: Too many levels of symbolic links\n");
  EXPECT_EQ(fs::read_symlink("a"), "b");
}

TEST_F(CliProcess, AFullStandardOutputIsSaid) {
  for (const char* command :
       {"value abc", "calculate cat.txt", "search 64 cat.txt", "calculate cat.txt -o /dev/stdout",
        "search 64 cat.txt -o /dev/fd/1"}) {
    const Outcome r = Run(std::string("\"$CLI\" ") + command + " > /dev/full");
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "Cannot write to standard output\n") << command;
  }
}

TEST_F(CliProcess, UnreadableStandardInputIsSaid) {
  for (const char* command : {"\"$CLI\" value <&-", "\"$CLI\" value < .", "\"$CLI\" calculate <&-",
                              "\"$CLI\" search 5 < ."}) {
    const Outcome r = Run(command);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "Cannot read standard input\n") << command;
  }
  // Streams stay streams: process substitution gives FIFOs.
  const Outcome streams =
      Run("test \"$(\"$CLI\" value --rules <(printf \"a=5\\n\") a)\" = 5 && "
          "\"$CLI\" calculate <(printf \"the cat\") -o out.txt");
  EXPECT_EQ(streams.status, 0) << streams.err;
  EXPECT_NE(testing::ReadFile("out.txt").find("Document Total: 57"), std::string::npos);
}

// A regular file behind standard input is read in one piece of its size, from where the
// shell left it.
TEST_F(CliProcess, StandardInputFromARegularFileIsReadFromWhereItStands) {
  testing::WriteFile("empty.txt", "");
  const std::pair<const char*, const char*> cases[] = {
      {"\"$CLI\" value < cat.txt", "161\n"},
      {"{ IFS= read -r line; \"$CLI\" value; } < cat.txt", "104\n"},
      {"\"$CLI\" value < empty.txt", "0\n"},
      {"\"$CLI\" calculate < cat.txt | tail -c 21", "Document Total: 161\r\n"},
  };
  for (const auto& [command, said] : cases) {
    const Outcome r = Run(std::string(command) + " > out.txt");
    EXPECT_EQ(r.status, 0) << command << r.err;
    EXPECT_EQ(testing::ReadFile("out.txt"), said) << command;
  }
}

// "rules.txt" is a fixed name in a folder others may share: what another user plants
// under it is neither followed nor waited on; the user's own link is a rules file.
TEST_F(CliProcess, APlantedRulesFileIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's entries takes root";
  fs::create_directory("victim");
  testing::WriteFile("victim/file.txt", "a=7\n");
  const struct {
    const char* name;
    const char* plant;  // shell commands in the folder, "rules.txt" removed before
    int status;
    std::string err;
  } cases[] = {
      {"another user's link", "ln -s victim/file.txt rules.txt && chown -h 65534 rules.txt", 1,
       "Cannot open file rules.txt\n"},
      {"another user's dangling link", "ln -s victim/new.txt rules.txt && chown -h 65534 rules.txt",
       1, "Cannot open file rules.txt\n"},
      {"another user's FIFO with a reader",
       "mkfifo rules.txt && chown 65534 rules.txt && { sleep 3 <> rules.txt & }", 1,
       "Cannot open file rules.txt\n"},
      {"another user's file", "echo a=9 > rules.txt && chown 65534 rules.txt", 0, ""},
      {"own link", "ln -s victim/file.txt rules.txt", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("rules.txt");
    const Outcome r = Run(std::string(c.plant) + " && timeout 10 \"$CLI\" value a > value.txt");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.status == 0) {
      EXPECT_EQ(testing::ReadFile("value.txt"), std::string(c.name) == "own link" ? "7\n" : "9\n");
    }
    EXPECT_EQ(testing::ReadFile("victim/file.txt"), "a=7\n");
    EXPECT_FALSE(fs::exists("victim/new.txt"));
  }
}

// Stopped by a signal while writing -o, the command leaves the old file whole and no
// temporary file, and ends as that signal ends a program.
TEST_F(CliProcess, ASignalLeavesNoTemporaryFile) {
  // Every word is worth 1 and different from the others: each of the 10000 starts has a
  // run of 3000 words of its own, a report of over 100 MB that takes seconds.
  std::string words;
  for (int i = 0; i < 10000; ++i) words += "a" + std::to_string(i) + " ";
  testing::WriteFile("ones.txt", words);
  auto temporaries = [] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("."))
      n += entry.path().filename().string().starts_with(".tallymaker-");
    return n;
  };
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ}) {
    SCOPED_TRACE(signal);
    testing::WriteFile("out.txt", "old");
    // The file size limit keeps a run that the signal missed from filling the disk; a
    // signal that dumps core leaves no core file.
    const std::string script = "ulimit -f 400000; ulimit -c 0; exec '" TALLYMAKER_CLI
                               "' search 3000 ones.txt -o out.txt 2>err.log";
    const char* argv[] = {"/bin/bash", "-c", script.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawn(&pid, "/bin/bash", nullptr, &attributes, const_cast<char**>(argv), environ), 0);
    posix_spawnattr_destroy(&attributes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (temporaries() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(temporaries(), 1);
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(testing::ReadFile("out.txt"), "old");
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
  testing::WriteFile("sparse.txt", "");
  fs::resize_file("sparse.txt", std::uintmax_t{1} << 34);
  const std::pair<const char*, const char*> cases[] = {
      {"\"$CLI\" value < /dev/zero", "Not enough memory to read standard input\n"},
      {"\"$CLI\" value < sparse.txt", "Not enough memory to read standard input\n"},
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

// Under a limit of one process for its user (RLIMIT_NPROC) no thread of the program can
// start: it searches on its own thread, as -j 1 does, and leaves no temporary file. The
// limit holds only for a user other than root, so the program runs as "nobody".
TEST_F(CliProcess, ARefusedThreadIsNoFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as a second user takes root";
  constexpr uid_t kNobody = 65534;
  fs::create_directory("c");
  std::string huge;  // large enough to be split among threads as well
  // "cat sat" is worth 64 once every 1000 lines.
  for (int i = 0; huge.size() < (17 << 20); ++i) huge += i % 1000 ? "the mat\n" : "cat sat\n";
  testing::WriteFile("c/huge.txt", huge);
  for (int i = 0; i < 5; ++i) testing::WriteFile("c/" + std::to_string(i) + ".txt", "the cat\n");
  fs::copy_file(TALLYMAKER_CLI, "cli");
  for (const auto& entry : fs::recursive_directory_iterator("."))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(".", kNobody, kNobody), 0);

  // LeakSanitizer, where it is built in, checks from a thread of its own, which the limit
  // refuses as well: the child goes without that check.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("ASAN_OPTIONS=")) environment.emplace_back(*e);
  const char* asan = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? asan + std::string(":") : "") +
                        "detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const rlimit one{1, 1};
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0)
      ::_exit(90);
    const int err = ::open("err.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(91);
    const char* argv[] = {"./cli", "search", "64", "c",      "--format",    "csv",
                          "-j",    "64",     "-o", "limited.csv", nullptr};
    ::execve("./cli", const_cast<char**>(argv), envp.data());
    ::_exit(92);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(testing::ReadFile("err.log"), "");

  const Outcome alone = Run("\"$CLI\" search 64 c --format csv -j 1 -o alone.csv");
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::string rows = testing::ReadFile("alone.csv");
  EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 1000);
  EXPECT_TRUE(testing::ReadFile("limited.csv") == rows);
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tallymaker-")) << entry.path();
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
