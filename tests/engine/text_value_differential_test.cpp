// The compiled matcher against the literal walk, on random tables and texts.
#include <gtest/gtest.h>

#include <random>

#include "literal_reference.h"
#include "outcome.h"
#include "tally/error.h"
#include "tally/integer_text.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"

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

TEST(TextValueDifferential, CompiledMatcherEqualsLiteralWalk) {
  std::mt19937 rng(20261215);
  int failures = 0, checks = 0;
  for (int round = 0; round < 400; ++round) {
    RuleTable table = BuildRuleTable(RandomRulesFile(rng));
    for (int t = 0; t < 40; ++t) {
      std::string text = RandomBytes(rng, rng() % 60);
      auto fast = Capture([&] { return TextValue(text, table); });
      auto literal = Capture([&] {
        return reference::LiteralTextValue(text, table.RuleKeys(), table.RuleValues());
      });
      ASSERT_EQ(fast, literal) << "text '" << text << "' round " << round;
      failures += !fast.failure.empty();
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
    for (int t = 0; t < 20; ++t) {
      std::string text = RandomBytes(rng, rng() % 30);
      ASSERT_EQ(TextValue(text, table), reference::LiteralTextValue(text, keys, values))
          << "text '" << text << "'";
    }
  }
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// Long texts cross the matcher's internal blocks, and a key longer than a block makes a
// single match span several of them; many distinct key bytes change its lookup depth.
TEST(TextValueDifferential, LongTextsLongKeysAndWideAlphabets) {
  std::mt19937 rng(99);
  std::string wide;
  for (int b = 1; b < 256; b += 2) wide += static_cast<char>(b);
  for (const std::string& alphabet : {std::string("abc"), wide}) {
    for (int round = 0; round < 20; ++round) {
      auto pick = [&](std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += alphabet[rng() % alphabet.size()];
        return s;
      };
      std::vector<std::string> lines;
      for (int i = 0; i < 60; ++i) lines.push_back(pick(1 + rng() % 6) + "=" + std::to_string(rng() % 1000));
      std::string longKey = pick(1500 + rng() % 2000);
      lines.push_back(longKey + "=7");
      std::string file;
      for (const auto& l : lines) file += l + "\n";
      RuleTable table = BuildRuleTable(file);
      std::string text;
      while (text.size() < 9000) text += (rng() % 8 == 0) ? LowerCase(longKey) : pick(1 + rng() % 50);
      ASSERT_EQ(TextValue(text, table),
                reference::LiteralTextValue(text, table.RuleKeys(), table.RuleValues()))
          << "round " << round << " alphabet size " << alphabet.size();
    }
  }
}

}  // namespace
}  // namespace tally
