#pragma once
// The rule table of a fuzzer's rules file, for every target that builds one.
#include <optional>
#include <string_view>

#include "engine_testing.h"
#include "fuzz_check.h"
#include "tally/error.h"
#include "tally/rule_table.h"
#include "tally/shown_text.h"

namespace tally::fuzz {

// The table, or nothing when the file fails as the rule table says a rules file may: at
// a word rule line, unknown or second. Any other failure breaks a property, and so does a
// message that would print the file's bytes raw.
inline std::optional<RuleTable> RulesOrTheirFailure(std::string_view bytes) {
  try {
    return BuildRuleTable(bytes);
  } catch (const Error& e) {
    Check(bytes.find(kWordRulePrefix) != std::string_view::npos, "only a word rule line fails",
          bytes);
    const std::string_view message = e.what();
    Check(ShownText(message) == message, "a failure shows no raw control or invalid byte", message);
    return std::nullopt;
  }
}

}  // namespace tally::fuzz
