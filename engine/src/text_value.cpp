#include "tally/text_value.h"

#include "tally/rule_matcher.h"

namespace tally {

int32_t TextValue(std::string_view text, const RuleTable& table) {
  return table.Matcher().Value(text);
}

}  // namespace tally
