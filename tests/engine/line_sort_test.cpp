#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tally/collation.h"
#include "tally/line_sort.h"

namespace tally {
namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& lines, const Collation& collation) {
  std::vector<std::string> keys;
  for (const std::string& line : lines) keys.push_back(collation.SortKey(line));
  std::vector<std::string> sorted;
  for (std::size_t i : QuicksortOrder(keys)) sorted.push_back(lines[i]);
  return sorted;
}

// The steps as they are told, recursion and all, comparing texts directly.
void LiteralQuicksort(std::vector<std::string>& lines, long l, long r, const Collation& c) {
  long i = 0;
  do {
    i = l;
    long j = r;
    const std::string pivot = lines[(l + r) / 2];
    do {
      while (c.Compare(lines[i], pivot) < 0) ++i;
      while (c.Compare(lines[j], pivot) > 0) --j;
      if (i <= j) {
        std::swap(lines[i], lines[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) LiteralQuicksort(lines, l, j, c);
    l = i;
  } while (i < r);
}

TEST(LineSort, EqualLinesEndWhereTheStepsPutThem) {
  const Collation root(TextEncoding::Utf8, "");
  using Lines = std::vector<std::string>;
  const std::pair<Lines, Lines> cases[] = {
      {{}, {}},
      {{"only"}, {"only"}},
      {{"b", "B", "a"}, {"a", "B", "b"}},
      {{"a", "A"}, {"A", "a"}},
      {{"A", "a"}, {"a", "A"}},
      {{"x", "", "b"}, {"", "b", "x"}},
      {{"same", "SAME", "Same", "same"}, {"Same", "same", "same", "SAME"}},
      {{"pear", "Apple", "fig", "apple", "banana"}, {"apple", "Apple", "banana", "fig", "pear"}},
  };
  for (const auto& [lines, expected] : cases) EXPECT_EQ(Sorted(lines, root), expected);
}

TEST(LineSort, KeysGiveTheOrderOfTheLiteralSteps) {
  const Collation utf8(TextEncoding::Utf8, "");
  const Collation ansi(TextEncoding::Windows1252, "");
  const char* words[] = {"a", "A", "b", "B", "ab", "Ab", "aB", "", "\xC3\xA9", "\xC3\x89", "e", "z", " "};
  const char* ansiWords[] = {"a", "A", "\xE9", "\xC9", "e", "E", "\x8A", "\x9A", ""};
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const bool useAnsi = round % 3 == 2;
    const Collation& c = useAnsi ? ansi : utf8;
    std::vector<std::string> lines(1 + rng() % 40);
    for (std::string& line : lines)
      for (unsigned k = rng() % 3; k > 0; --k)
        line += useAnsi ? ansiWords[rng() % std::size(ansiWords)] : words[rng() % std::size(words)];
    std::vector<std::string> literal = lines;
    LiteralQuicksort(literal, 0, static_cast<long>(literal.size()) - 1, c);
    ASSERT_EQ(Sorted(lines, c), literal) << "round " << round;
  }
}

TEST(LineSort, LargeInputsComeOutSortedAndWhole) {
  // Falling keys with long runs of equal ones.
  std::vector<std::string> keys;
  for (int i = 250000; i > 0; --i) {
    std::string key = "k";
    key += std::to_string(i / 7);
    keys.push_back(std::move(key));
  }
  const std::vector<std::size_t> order = QuicksortOrder(keys);
  ASSERT_EQ(order.size(), keys.size());
  for (std::size_t i = 1; i < order.size(); ++i) ASSERT_LE(keys[order[i - 1]], keys[order[i]]);
  std::vector<bool> seen(keys.size());
  for (std::size_t i : order) seen[i] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(keys.size()));
}

}  // namespace
}  // namespace tally
