// The compiled matcher against the literal walk, on random tables and texts.
#include <gtest/gtest.h>

#include <random>

#include "literal_reference.h"
#include "outcome.h"
#include "tally/error.h"
#include "tally/integer_text.h"
#include "tally/rule_matcher.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "engine_testing.h"

namespace tally {
namespace {

// A small alphabet makes keys overlap and repeat, which is where the walks can differ.
const std::string kAlphabet = "abcABC xy\xE9\xC9\xFF-";

std::string RandomBytes(std::mt19937& rng, std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += kAlphabet[rng() % kAlphabet.size()];
  return s;
}

std::string RandomValueText(std::mt19937& rng) {
  switch (rng() % 9) {
    case 0: return std::string("-").append(std::to_string(rng() % 100));
    case 1: return "2147483647";
    case 2: return "$80000000";  // fails when its key matches
    case 3: return "$FFFFFFF0";
    case 4: return "junk";
    case 5: return std::to_string(1000000000 + rng() % 1000000000);
    default: return std::to_string(rng() % 30);
  }
}

std::string RandomRulesFile(std::mt19937& rng) {
  std::string file;
  const int lines = static_cast<int>(rng() % 40);
  for (int i = 0; i < lines; ++i) {
    switch (rng() % 12) {
      case 0: file += RandomBytes(rng, 1 + rng() % 3); break;  // no "="
      case 1: file.append("=").append(RandomValueText(rng)); break;  // empty key
      case 2: break;                                             // empty line
      default: file.append(RandomBytes(rng, 1 + rng() % 8)).append("=").append(RandomValueText(rng));
    }
    file += (rng() % 3 == 0) ? "\n" : "\r\n";
  }
  return file;
}

using testing::Capture;

// Limits that send every table to one path, whatever its size. The compact path then
// keeps as few full rows as it can, so that its search among a node's children is used.
// The dense trie is walked either from every position (grams) or only where a byte does
// not decide its match alone (mixed).
constexpr MatcherLimits kCompactOnly{0, 0, 0};
constexpr MatcherLimits kDenseOnly{SIZE_MAX, SIZE_MAX, 0, MatcherLimits::DenseWalk::kGrams};
constexpr MatcherLimits kMixedOnly{SIZE_MAX, SIZE_MAX, 0, MatcherLimits::DenseWalk::kMixed};

// The table as compiled by the budget, and compiled for each path regardless of it.
struct EveryPath {
  explicit EveryPath(const RuleTable& table)
      : table(table),
        compact(ListRuleSource(table.RuleKeys(), table.RuleValues()), kCompactOnly),
        dense(ListRuleSource(table.RuleKeys(), table.RuleValues()), kDenseOnly),
        mixed(ListRuleSource(table.RuleKeys(), table.RuleValues()), kMixedOnly) {}
  const RuleTable& table;
  RuleMatcher compact, dense, mixed;

  // Every path against the literal walk; returns the literal outcome.
  testing::Outcome<int32_t> Expect(const std::string& text, const std::string& context) const {
    auto literal = Capture([&] {
      return reference::LiteralTextValue(text, table.RuleKeys(), table.RuleValues());
    });
    EXPECT_EQ(Capture([&] { return TextValue(text, table); }), literal) << "chosen path, " << context;
    EXPECT_EQ(Capture([&] { return compact.Value(text); }), literal) << "compact path, " << context;
    EXPECT_EQ(Capture([&] { return dense.Value(text); }), literal) << "dense path, " << context;
    EXPECT_EQ(Capture([&] { return mixed.Value(text); }), literal) << "mixed path, " << context;
    return literal;
  }
};

TEST(TextValueDifferential, CompiledMatcherEqualsLiteralWalk) {
  std::mt19937 rng(20261215);
  int failures = 0, checks = 0;
  for (int round = 0; round < 400; ++round) {
    RuleTable table = BuildRuleTable(RandomRulesFile(rng));
    EveryPath paths(table);
    for (int t = 0; t < 40; ++t) {
      std::string text = RandomBytes(rng, rng() % 60);
      auto literal = paths.Expect(text, "text '" + text + "' round " + std::to_string(round));
      if (::testing::Test::HasFailure()) return;
      failures += !literal.failure.empty();
      ++checks;
    }
  }
  // The generator must reach both outcomes or the comparison proves little.
  EXPECT_GT(failures, checks / 50);
  EXPECT_LT(failures, checks / 2);
}

TEST(TextValueDifferential, TablesOutOfMatchOrderStillFollowTableOrder) {
  // Tables made by hand need not be ordered; the first matching entry still wins.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> keys, values;
    for (int i = 0, n = static_cast<int>(rng() % 12); i < n; ++i) {
      keys.push_back(LowerCase(RandomBytes(rng, rng() % 4)));
      values.push_back(std::to_string(static_cast<int>(rng() % 50) - 10));
    }
    RuleTable table(keys, values);
    RuleMatcher compact(ListRuleSource(keys, values), kCompactOnly);
    for (int t = 0; t < 20; ++t) {
      std::string text = RandomBytes(rng, rng() % 30);
      const int32_t literal = reference::LiteralTextValue(text, keys, values);
      ASSERT_EQ(TextValue(text, table), literal) << "text '" << text << "'";
      ASSERT_EQ(compact.Value(text), literal) << "compact path, text '" << text << "'";
    }
  }
}

// An alphabet of letters, and one of every other byte value (wide: no dense table of
// byte classes stays small).
std::string Letters() { return "abc"; }
std::string EveryOtherByte() {
  std::string wide;
  for (int b = 1; b < 256; b += 2) wide += static_cast<char>(b);
  return wide;
}

std::string Pick(std::mt19937& rng, const std::string& alphabet, std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += alphabet[rng() % alphabet.size()];
  return s;
}

std::string RulesFile(const std::vector<std::string>& lines) {
  std::string file;
  for (const auto& l : lines) file += l + "\n";
  return file;
}

// Long texts cross the matcher's internal blocks, and a key longer than a block makes a
// single match span several of them; many distinct key bytes change its lookup depth.
TEST(TextValueDifferential, LongTextsLongKeysAndWideAlphabets) {
  std::mt19937 rng(99);
  for (const std::string& alphabet : {Letters(), EveryOtherByte()}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> lines;
      for (int i = 0; i < 60; ++i)
        lines.push_back(Pick(rng, alphabet, 1 + rng() % 6) + "=" + std::to_string(rng() % 1000));
      std::string longKey = Pick(rng, alphabet, 1500 + rng() % 2000);
      lines.push_back(longKey + "=7");
      RuleTable table = BuildRuleTable(RulesFile(lines));
      std::string text;
      while (text.size() < 9000)
        text += (rng() % 8 == 0) ? LowerCase(longKey) : Pick(rng, alphabet, 1 + rng() % 50);
      EveryPath(table).Expect(text, "round " + std::to_string(round) + " alphabet size " +
                                        std::to_string(alphabet.size()));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The compact path reads text backwards block by block from the state at each block's
// end: found again from the bytes past the end when keys are short, kept from one pass
// over the whole text when a key is longer than a block. Matches may leap over blocks.
TEST(TextValueDifferential, CompactPathAcrossBlocks) {
  std::mt19937 rng(4242);
  for (std::size_t keyLength : {std::size_t{70}, std::size_t{2047}, std::size_t{2048},
                                std::size_t{5000}, std::size_t{20000}}) {
    for (int round = 0; round < 4; ++round) {
      std::vector<std::string> lines = {"a=1", "b=2", "ab=10", "ba=-3"};
      const std::string longKey = Pick(rng, "ab", keyLength);
      lines.push_back(longKey + "=1000");
      lines.push_back(longKey.substr(0, keyLength / 2) + "=500");  // a prefix of it
      lines.push_back(longKey.substr(keyLength / 3) + "=300");     // a suffix of it
      RuleTable table = BuildRuleTable(RulesFile(lines));
      EXPECT_EQ(table.Matcher().GetKind(), RuleMatcher::Kind::kCompact);
      std::string text;
      while (text.size() < 3 * keyLength + 9000) {
        switch (rng() % 4) {
          case 0: text += longKey; break;
          case 1: text += longKey.substr(rng() % keyLength); break;
          default: text += Pick(rng, "abAB", 1 + rng() % 300);
        }
      }
      EveryPath(table).Expect(text, "key length " + std::to_string(keyLength));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Keys that share long beginnings or long endings make deep trie paths with many
// failure links between them; some values fail when their key is matched.
TEST(TextValueDifferential, KeysSharingLongPrefixesAndSuffixes) {
  std::mt19937 rng(777);
  for (int round = 0; round < 30; ++round) {
    const std::string alphabet = round % 2 ? EveryOtherByte() : Letters();
    const std::string stem = Pick(rng, alphabet, 20 + rng() % 200);
    std::vector<std::string> lines, pieces = {stem};
    for (int i = 0; i < 40; ++i) {
      std::string key = rng() % 2 ? stem + Pick(rng, alphabet, rng() % 4)
                                  : Pick(rng, alphabet, rng() % 4) + stem;
      key = key.substr(rng() % 3);
      pieces.push_back(key);
      lines.push_back(key + "=" + (rng() % 10 == 0 ? "$80000000" : std::to_string(rng() % 90)));
    }
    for (int i = 0; i < 20; ++i) lines.push_back(Pick(rng, alphabet, 1 + rng() % 3) + "=1");
    RuleTable table = BuildRuleTable(RulesFile(lines));
    for (int t = 0; t < 20; ++t) {
      std::string text;
      while (text.size() < 600)
        text += rng() % 2 ? pieces[rng() % pieces.size()] : Pick(rng, alphabet, 1 + rng() % 5);
      EveryPath(table).Expect(text, "round " + std::to_string(round));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A table whose dense trie would pass the memory budget goes to the compact path by
// itself, and ordinary tables keep the fast ones.
TEST(TextValueDifferential, BudgetChoosesThePath) {
  EXPECT_EQ(BuildRuleTable(DefaultRulesText()).Matcher().GetKind(),
            RuleMatcher::Kind::kSingleBytes);
  std::mt19937 rng(5);
  std::vector<std::string> ordinary;
  for (int i = 0; i < 1000; ++i) ordinary.push_back(Pick(rng, "abcdefghijklmnopqrstuvwxyz", 1 + rng() % 8) + "=3");
  EXPECT_EQ(BuildRuleTable(RulesFile(ordinary)).Matcher().GetKind(), RuleMatcher::Kind::kDense);
  // A script's letters with their accented forms: every longer key begins with a byte
  // 128-255, so ASCII bytes are valued alone.
  const RuleTable script =
      BuildRuleTable(RulesFile({"a=1", "\xCE\xB1=1", "\xCE\xAC=1", "\xE1\xBC\x80=1", "-=-1"}));
  EXPECT_EQ(script.Matcher().GetKind(), RuleMatcher::Kind::kMixed);
  EXPECT_EQ(TextValue("A \xCE\xB1\xCE\xAC-\xE1\xBC\x80\xCE", script), 3);
  // The dense trie takes keys up to 64 bytes long.
  for (const auto& [length, kind] :
       {std::pair{64, RuleMatcher::Kind::kDense}, std::pair{65, RuleMatcher::Kind::kCompact}}) {
    const RuleTable longKey = BuildRuleTable(RulesFile({std::string(length, 'k') + "=5", "a=1"}));
    EXPECT_EQ(longKey.Matcher().GetKind(), kind) << length;
    EXPECT_EQ(TextValue(std::string(length, 'k') + "a", longKey), 6) << length;
  }

  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i)
    lines.push_back(Pick(rng, high, 1 + rng() % 6) + "=" +
                    (i % 97 == 0 ? "$80000000" : std::to_string(rng() % 100)));
  RuleTable table = BuildRuleTable(RulesFile(lines));
  ASSERT_EQ(table.Matcher().GetKind(), RuleMatcher::Kind::kCompact);
  int failures = 0;
  for (int t = 0; t < 40; ++t) {
    std::string text = Pick(rng, high + "ab", rng() % 400);
    auto literal = Capture([&] {
      return reference::LiteralTextValue(text, table.RuleKeys(), table.RuleValues());
    });
    ASSERT_EQ(Capture([&] { return TextValue(text, table); }), literal) << "text " << t;
    failures += !literal.failure.empty();
  }
  EXPECT_GT(failures, 0);
  EXPECT_LT(failures, 40);
}

}  // namespace
}  // namespace tally
