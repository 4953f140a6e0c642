// Building rule tables from extreme rules files: time, peak memory and valuation speed
// (processor time).
// Every file is loaded in a fresh process of its own, so that its peak resident memory
// (getrusage) belongs to that file alone.
//
//   bench_rule_table_limits [WORD]        the standard cases (those whose name holds WORD),
//                                         files made in a temp folder
//   bench_rule_table_limits --file RULES  one rules file, in this process
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"
#include "tally/rule_matcher.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"

extern char** environ;

namespace {

// Processor time of this process: on a shared machine it varies less than the clock.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const char* KindName(tally::RuleMatcher::Kind kind) {
  switch (kind) {
    case tally::RuleMatcher::Kind::kSingleBytes: return "one-byte table";
    case tally::RuleMatcher::Kind::kDense: return "dense trie";
    case tally::RuleMatcher::Kind::kMixed: return "dense trie, bytes alone where they decide";
    case tally::RuleMatcher::Kind::kCompact: return "compact automaton";
  }
  return "?";
}

// The keys of the rules file one after another, repeated to the size asked for, so that
// the walk keeps meeting keys.
std::string TextLikeKeys(const char* path, std::size_t bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string pool, line;
  while (pool.size() < bytes && std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq != std::string::npos) pool.append(line.data(), std::min(eq, bytes - pool.size()));
  }
  if (pool.empty()) pool.push_back('a');
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) text.append(pool.data(), std::min(pool.size(), bytes - text.size()));
  return text;
}

void TimeValue(const char* what, const std::string& text, const tally::RuleTable& table) {
  int runs = text.size() < 1000 ? 100000 : 3;
  const double start = CpuSeconds();
  int32_t sum = 0;
  for (int i = 0; i < runs; ++i) sum += tally::TextValue(text, table);
  const double seconds = (CpuSeconds() - start) / runs;
  if (text.size() < 1000)
    std::printf("  value %-28s %10.3f us  (sum %d)\n", what, seconds * 1e6, sum);
  else
    std::printf("  value %-28s %10.1f ms  (sum %d)\n", what, seconds * 1e3, sum);
}

int MeasureFile(const char* path) {
  const double before = PeakMb();
  const double start = CpuSeconds();
  tally::RuleTable table = tally::LoadRuleTable(path);
  const double build = CpuSeconds() - start;
  const double peak = PeakMb();
  std::printf("  build %.3f s, %zu rules, %s; peak %.0f MB (%.0f MB before loading)\n", build,
              table.Size(), KindName(table.Matcher().GetKind()), peak, before);
  TimeValue("\"aaa\"", "aaa", table);
  TimeValue("9 MB English-like text", tally::bench::EnglishLikeText(9'000'000), table);
  TimeValue("9 MB of the keys' bytes", TextLikeKeys(path, 9'000'000), table);
  return 0;
}

struct Case {
  const char* name;
  std::function<void(std::ofstream&)> write;
};

// Random key bytes from low to high, never a line end, "=" or NUL; written in pieces so
// that the program that makes the files stays small.
void WriteKeyBytes(std::ofstream& out, std::mt19937& rng, std::size_t length, int low, int high) {
  std::uniform_int_distribution<int> pick(low, high);
  std::string piece;
  while (length > 0) {
    piece.clear();
    for (; length > 0 && piece.size() < (1u << 20); --length) {
      int b;
      do b = pick(rng);
      while (b == '\r' || b == '\n' || b == '=' || b == 0);
      piece += static_cast<char>(b);
    }
    out << piece;
  }
}

void WriteRepeated(std::ofstream& out, char c, std::size_t count) {
  const std::string piece(1u << 20, c);
  for (; count >= piece.size(); count -= piece.size()) out << piece;
  out << piece.substr(0, count);
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"one 50 MB key aaa...a=1",
       [](std::ofstream& f) {
         WriteRepeated(f, 'a', 50'000'000);
         f << "=1\r\n";
       }},
      {"one 50 MB random key",
       [](std::ofstream& f) {
         std::mt19937 rng(1);
         WriteKeyBytes(f, rng, 50'000'000, 1, 255);
         f << "=1\r\n";
       }},
      {"100,000 keys of 8 bytes 0x80-0xFF",
       [](std::ofstream& f) {
         std::mt19937 rng(2);
         for (int i = 0; i < 100'000; ++i) {
           WriteKeyBytes(f, rng, 8, 0x80, 0xFF);
           f << '=' << i % 1000 << "\r\n";
         }
       }},
      {"50 MB of empty lines", [](std::ofstream& f) { WriteRepeated(f, '\n', 50'000'000); }},
      {"50 MB of 3-byte random keys",
       [](std::ofstream& f) {
         std::mt19937 rng(3);
         for (int i = 0; i < 50'000'000 / 6; ++i) {
           WriteKeyBytes(f, rng, 3, 1, 255);
           f << "=1\n";
         }
       }},
  };
  return cases;
}

int RunCases(const char* self, const std::string& only) {
  char pattern[] = "/tmp/tally-limits-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::filesystem::path dir = pattern;
  for (const Case& c : Cases()) {
    if (std::string(c.name).find(only) == std::string::npos) continue;
    const std::filesystem::path file = dir / "rules.txt";
    {
      std::ofstream out(file, std::ios::binary);
      c.write(out);
    }
    const double size = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    std::printf("%s: %.2f MB file, budget %.0f MB\n", c.name, size, 64 + 20 * size);
    std::fflush(stdout);
    std::string fileArg = file.string();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--file"), fileArg.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return 1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::printf("  whole process: peak %.0f MB, exit %d\n\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--file") {
    try {
      return MeasureFile(argv[2]);
    } catch (const std::exception& e) {
      std::printf("  failed: %s\n", e.what());
      return 1;
    }
  }
  return RunCases(argv[0], argc == 2 ? argv[1] : "");
}
