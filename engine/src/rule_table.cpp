#include "tally/rule_table.h"

#include <algorithm>

#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/rule_matcher.h"
#include "tally/text_lines.h"

namespace tally {

struct RuleTable::Data {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  RuleMatcher matcher;
};

RuleTable::RuleTable() : RuleTable({}, {}) {}

RuleTable::RuleTable(std::vector<std::string> keys, std::vector<std::string> values) {
  auto data = std::make_shared<Data>();
  data->matcher = RuleMatcher(keys, values);
  data->keys = std::move(keys);
  data->values = std::move(values);
  data_ = std::move(data);
}

const std::vector<std::string>& RuleTable::RuleKeys() const { return data_->keys; }
const std::vector<std::string>& RuleTable::RuleValues() const { return data_->values; }
std::size_t RuleTable::Size() const { return data_->keys.size(); }
const RuleMatcher& RuleTable::Matcher() const { return data_->matcher; }

std::vector<std::string_view> SplitRuleLines(std::string_view fileBytes) {
  if (auto nul = fileBytes.find('\0'); nul != std::string_view::npos)
    fileBytes = fileBytes.substr(0, nul);
  return SplitLines(fileBytes);
}

RuleTable BuildRuleTable(std::string_view fileBytes) {
  std::vector<std::string_view> lines = SplitRuleLines(fileBytes);
  // Rank: 1-based position of the first "=", 0 without one. Falling rank, file order kept.
  auto rank = [](std::string_view line) {
    auto eq = line.find('=');
    return eq == std::string_view::npos ? std::size_t{0} : eq + 1;
  };
  std::stable_sort(lines.begin(), lines.end(),
                   [&](std::string_view a, std::string_view b) { return rank(a) > rank(b); });

  std::vector<std::string> keys, values;
  keys.reserve(lines.size());
  values.reserve(lines.size());
  for (std::string_view line : lines) {
    std::size_t p = rank(line);
    std::string_view key = p > 1 ? line.substr(0, p - 1) : std::string_view{};
    std::string_view valueText = p == 0 ? line : line.substr(p);
    keys.push_back(LowerCase(key));
    values.push_back(DecimalText(ParseIntegerOr(valueText, 0)));
  }
  return RuleTable(std::move(keys), std::move(values));
}

RuleTable LoadRuleTable(const std::string& path) { return BuildRuleTable(ReadFileBytes(path)); }

std::string_view DefaultRulesText() {
  static const std::string text = [] {
    std::string s;
    for (int i = 0; i < 26; ++i) {
      s += static_cast<char>('a' + i);
      s += '=';
      s += DecimalText(i + 1);
      s += "\r\n";
    }
    return s;
  }();
  return text;
}

void WriteDefaultRules(const std::string& path) { WriteFileBytes(path, DefaultRulesText()); }

RuleTable RuleCache::Load(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  if (!valid_ || bytes != bytes_) {
    table_ = BuildRuleTable(bytes);
    bytes_ = std::move(bytes);
    valid_ = true;
  }
  return table_;
}

}  // namespace tally
