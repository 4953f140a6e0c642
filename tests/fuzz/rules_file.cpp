// The rules file, from bytes to the rule table: lines, match order, keys and values as
// the literal steps give them.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_rules.h"
#include "line_breaks.h"
#include "literal_reference.h"
#include "tally/error.h"
#include "tally/integer_text.h"
#include "tally/rule_table.h"
#include "engine_testing.h"

namespace {

using tally::fuzz::Check;

// The text up to its first NUL, cut at every line break; a break at the very end gives no
// empty line after it.
std::vector<std::string> ExpectedLines(std::string_view bytes) {
  const std::string text = tally::testing::CrLfBreaks(bytes.substr(0, bytes.find('\0')));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The literal passes of adjacent exchanges are quadratic; beyond a few hundred lines any
// stable sort by falling rank gives the same order.
std::vector<std::string> Ordered(std::vector<std::string> lines) {
  if (lines.size() <= 300) return tally::reference::LiteralOrderLines(std::move(lines));
  auto rank = [](const std::string& line) {
    const auto eq = line.find('=');
    return eq == std::string::npos ? std::size_t{0} : eq + 1;
  };
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) > rank(b); });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = ExpectedLines(bytes);

  const std::vector<std::string_view> cut = tally::SplitRuleLines(bytes);
  Check(std::equal(cut.begin(), cut.end(), lines.begin(), lines.end()),
        "SplitRuleLines cuts at CR LF, CR and LF up to the first NUL", bytes);

  std::vector<std::string> keys, values;
  for (const std::string& line : Ordered(lines)) {
    const auto eq = line.find('=');
    keys.push_back(tally::LowerCase(
        eq == std::string::npos ? std::string_view{} : std::string_view(line).substr(0, eq)));
    values.push_back(tally::DecimalText(tally::ParseIntegerOr(
        eq == std::string::npos ? std::string_view(line) : std::string_view(line).substr(eq + 1),
        0)));
  }

  const std::optional<tally::RuleTable> built = tally::fuzz::RulesOrTheirFailure(bytes);
  if (!built) return 0;
  const tally::RuleTable& table = *built;
  Check(table.Size() == lines.size(), "one rule per line", bytes);
  Check(table.RuleKeys() == keys, "keys in match order, lower-cased", bytes);
  Check(table.RuleValues() == values, "values as decimal text in match order", bytes);
  return 0;
}
