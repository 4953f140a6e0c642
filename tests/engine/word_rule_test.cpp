// Word rules: a rules file's "#!word-rule NAME" line shapes each word's value from the keys
// matched in it, in every view that values words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine_testing.h"
#include "literal_reference.h"
#include "tally/collation.h"
#include "tally/error.h"
#include "tally/pipeline.h"
#include "tally/rule_matcher.h"
#include "run_positions.h"
#include "tally/text_value.h"

namespace tally {
namespace {

// The 22 letters and five final forms at their standard values.
std::string HebrewStandard(std::string_view ruleLine) {
  std::string rules = "Hebrew standard values\r\n";
  if (!ruleLine.empty()) rules += std::string(ruleLine) + "\r\n";
  const char* const letters[] = {"א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט", "י", "כ", "ל", "מ", "נ",
                                 "ס", "ע", "פ", "צ", "ק", "ר", "ש", "ת", "ך", "ם", "ן", "ף", "ץ"};
  const int values[] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  20, 30, 40, 50,
                        60, 70, 80, 90, 100, 200, 300, 400, 20, 40, 50, 80, 90};
  for (std::size_t i = 0; i < std::size(letters); ++i)
    rules += std::string(letters[i]) + "=" + std::to_string(values[i]) + "\r\n";
  return rules;
}

constexpr std::string_view kGenesis = "בראשית ברא אלהים את השמים ואת הארץ";

struct WorkedValue {
  const char* rule;
  std::string_view text;
  int32_t value;
};

TEST(WordRule, WorkedValues) {
  const WorkedValue cases[] = {
      {"", "אב", 3},
      {"", kGenesis, 2701},
      {"#!word-rule kolel", "אמת", 442},
      {"#!word-rule kolel", "ב", 3},          // a word of one key takes its one as well
      {"#!word-rule kolel", kGenesis, 2708},  // seven words, one each
      {"#!word-rule letters", "אמת", 444},
      {"#!word-rule letters", kGenesis, 2729},  // 28 letters
      {"#!word-rule position", "אב", 5},        // 1 x 1 + 2 x 2
      {"#!word-rule position", "אמת", 1281},    // 1 + 40 x 2 + 400 x 3
      {"#!word-rule building", "אב", 4},        // 1 + (1 + 2)
      {"#!word-rule building", "אמת", 483},     // 1 + 41 + 441
      // A word no key matches stays worth nothing, whatever the rule adds.
      {"#!word-rule kolel", "abc 123", 0},
      {"#!word-rule letters", "abc", 0},
      // Separators split words; what no key matches takes no place in a word.
      {"#!word-rule kolel", "אמת, שלום!", 819},
      {"#!word-rule position", "א-ב", 3},
      {"#!word-rule position", "אxב", 5},
      // Blanks around the name are passed over.
      {"#!word-rule   building\t", "אב", 4},
  };
  for (const WorkedValue& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + std::string(c.text));
    const RuleTable table = BuildRuleTable(HebrewStandard(c.rule));
    EXPECT_EQ(TextValue(c.text, table), c.value);
  }
}

TEST(WordRule, AKeyOfSeveralLettersTakesOnePlace) {
  const std::string keys = "ab=5\r\nc=1\r\nx=0\r\n";
  const struct {
    const char* rule;
    int32_t value;
  } cases[] = {
      {"position", 5 * 1 + 1 * 2 + 0 * 3},  // "abcx": ab, c, x
      {"building", 5 + 6 + 6},
      {"letters", 6 + 3},  // a key of value 0 still counts as a letter
      {"kolel", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const RuleTable table = BuildRuleTable("#!word-rule " + std::string(c.rule) + "\r\n" + keys);
    EXPECT_EQ(WordValue("abcx", table), c.value);
    EXPECT_EQ(WordValue("ABCX", table), c.value);  // A-Z fold as always
  }
}

// Every compiled form of a table (one-byte keys, the dense trie walked either way, the
// compact automaton) finds the same keys for a rule as the literal walk does.
TEST(WordRule, EveryMatcherFormFindsTheLiteralKeys) {
  const std::vector<std::string> keySets[] = {
      {"a", "b", "c", "x"},
      {"ab", "abc", "b", "c", "\xC3\xA9", "x"},
  };
  const std::vector<std::string> values = {"1", "-2", "3", "0", "7", "2147483647"};
  const char* const texts[] = {"abcx", "xxabcab", "\xC3\xA9" "ab", "", "zzz", "cabbage"};
  for (const auto& keys : keySets) {
    std::vector<std::string> ordered = keys;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    const std::vector<std::string> vals(values.begin(), values.begin() + ordered.size());
    MatcherLimits dense, mixed, compact;
    dense.denseWalk = MatcherLimits::DenseWalk::kGrams;
    mixed.denseWalk = MatcherLimits::DenseWalk::kMixed;
    compact.denseBytes = 0;
    for (const MatcherLimits& limits : {MatcherLimits{}, dense, mixed, compact}) {
      const RuleMatcher matcher(ListRuleSource(ordered, vals), limits);
      for (const char* text : texts) {
        SCOPED_TRACE(std::string(text) + " kind " + std::to_string(static_cast<int>(matcher.GetKind())));
        // The literal walk: at each position the first key in order that the text continues
        // with, the position after it next.
        std::vector<int32_t> expected;
        const std::string_view t(text);
        for (std::size_t p = 0; p < t.size();) {
          std::size_t k = 0;
          while (k < ordered.size() && t.substr(p, ordered[k].size()) != ordered[k]) ++k;
          if (k == ordered.size()) {
            ++p;
            continue;
          }
          expected.push_back(std::stoi(vals[k]));
          p += ordered[k].size();
        }
        std::vector<int32_t> found;
        matcher.ForEachKey(t, [&](int32_t value) { found.push_back(value); });
        EXPECT_EQ(found, expected);
      }
    }
  }
}

TEST(WordRule, ReachesEveryViewThroughTheOneWordFunction) {
  const RuleTable table = BuildRuleTable(HebrewStandard("#!word-rule kolel"));
  const std::vector<std::string_view> lines = {"אמת שלום", "אמת"};
  EXPECT_EQ(CalculateReport(lines, 0, false, "Untitled", table),
            (std::vector<std::string>{"אמת[442] שלום[377] [819]", "אמת[442] [442]",
                                      "Document Total: 1261"}));
  const Collation collation(TextEncoding::Utf8, "");
  EXPECT_EQ(SearchReport(lines, 0, false, "Untitled", table, 819, collation),
            (std::vector<std::string>{"אמת שלום  = 819", "שלום אמת  = 819"}));
  const std::vector<RunPosition> runs = FindRunPositions(lines, 0, table, {442});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].line, 1u);
}

TEST(WordRule, BadRuleLinesNameTheFileAndLine) {
  const struct {
    std::string rules;
    const char* message;
  } cases[] = {
      {"a=1\r\n#!word-rule gematria\r\n", "Unknown word rule 'gematria' in t.txt, line 2"},
      {"#!word-rule\r\n", "Unknown word rule '' in t.txt, line 1"},
      {"#!word-rule kolel\r\na=1\r\n#!word-rule kolel\r\n", "Second word rule in t.txt, line 3"},
  };
  for (const auto& c : cases) {
    try {
      BuildRuleTableFromBytes(c.rules, "t.txt");
      ADD_FAILURE() << c.rules;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Not rule lines: with "=" it is a key; a description that only mentions a rule.
  EXPECT_EQ(TextValue("#!word-rule", BuildRuleTable("#!word-rule=9\r\n")), 9);
  EXPECT_EQ(TextValue("a", BuildRuleTable("About #!word-rule kolel\r\na=1\r\n")), 1);
}

}  // namespace
}  // namespace tally
