// Valuation: the compiled matcher, on every path it has, against the literal walk.
// Input: a rules file, a NUL, then the text to value (which may hold further NULs).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_rules.h"
#include "literal_reference.h"
#include "outcome.h"
#include "tally/rule_matcher.h"
#include "tally/rule_table.h"
#include "tally/text_value.h"
#include "engine_testing.h"

namespace {

using tally::fuzz::Check;
using tally::testing::Capture;

// Limits that send every table to one path whatever its size; the compact path keeps no
// full rows, so that its search among a node's children runs.
constexpr tally::MatcherLimits kCompactOnly{0, 0, 0};
constexpr tally::MatcherLimits kDenseOnly{SIZE_MAX, SIZE_MAX, 0};

void CheckText(const tally::RuleTable& table, const tally::RuleMatcher& compact,
               const tally::RuleMatcher& dense, std::string_view text) {
  const auto literal = Capture([&] {
    return tally::reference::LiteralTextValue(text, table.RuleKeys(), table.RuleValues());
  });
  // A word rule shapes each word's value; the matchers' walk knows none.
  const auto shaped = Capture([&] {
    return tally::reference::LiteralTextValue(text, table.RuleKeys(), table.RuleValues(),
                                              table.Rule());
  });
  Check(Capture([&] { return tally::TextValue(text, table); }) == shaped,
        "TextValue equals the literal walk", text);
  Check(Capture([&] { return compact.Value(text); }) == literal,
        "the compact automaton equals the literal walk", text);
  Check(Capture([&] { return dense.Value(text); }) == literal,
        "the dense trie equals the literal walk", text);
}

// A table made by hand from the lines as they stand: keys neither ordered nor lower-cased
// (a key with A-Z never matches), value texts unchecked (one that does not conform fails
// when its key matches).
void CheckHandMadeTable(std::string_view rules, std::string_view text) {
  std::vector<std::string> keys, values;
  for (std::string_view line : tally::SplitRuleLines(rules)) {
    const auto eq = line.find('=');
    keys.emplace_back(eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq));
    values.emplace_back(eq == std::string_view::npos ? line : line.substr(eq + 1));
  }
  const tally::RuleTable table(keys, values);
  const auto literal =
      Capture([&] { return tally::reference::LiteralTextValue(text, keys, values); });
  Check(Capture([&] { return tally::TextValue(text, table); }) == literal,
        "a table made by hand follows its own order", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto pieces = tally::fuzz::Pieces(data, size, 2);
  const std::optional<tally::RuleTable> built = tally::fuzz::RulesOrTheirFailure(pieces[0]);
  if (!built) return 0;
  const tally::RuleTable& table = *built;
  const tally::ListRuleSource source(table.RuleKeys(), table.RuleValues());
  const tally::RuleMatcher compact(source, kCompactOnly);
  const tally::RuleMatcher dense(source, kDenseOnly);
  CheckText(table, compact, dense, pieces[1]);
  // The rules file holds every key, so its own bytes are a text full of matches.
  CheckText(table, compact, dense, pieces[0]);
  CheckHandMadeTable(pieces[0], pieces[1]);
  return 0;
}
