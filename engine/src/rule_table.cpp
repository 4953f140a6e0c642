#include "tally/rule_table.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "tally/error.h"
#include "tally/file_io.h"
#include "tally/integer_text.h"
#include "tally/rule_matcher.h"
#include "tally/shown_text.h"
#include "tally/text_lines.h"

namespace tally {

namespace {

// A rules file's line: where its key stands in the file's bytes and its stored value.
struct RuleLine {
  std::size_t keyStart;
  uint32_t keyLength;
  int32_t value;
};

// The file's lines as the matcher reads them: keys as written, values as stored.
class FileRuleSource final : public RuleSource {
 public:
  FileRuleSource(std::string_view bytes, const std::vector<RuleLine>& lines)
      : bytes_(bytes), lines_(lines) {}
  std::size_t Count() const override { return lines_.size(); }
  std::string_view Key(std::size_t i) const override {
    return bytes_.substr(lines_[i].keyStart, lines_[i].keyLength);
  }
  bool FoldsKeys() const override { return true; }
  // The table stores values as decimal text, which is what valuation parses.
  std::optional<int32_t> Value(std::size_t i) const override {
    return TryParseInteger(ValueText(i));
  }
  std::string ValueText(std::size_t i) const override { return DecimalText(lines_[i].value); }

 private:
  std::string_view bytes_;
  const std::vector<RuleLine>& lines_;
};

}  // namespace

struct RuleTable::Data {
  // Built from a rules file: its bytes as read and its lines in match order.
  bool fromFile = false;
  std::string bytes;
  std::vector<RuleLine> lines;
  // Given by hand, or made from the file's lines on first request.
  mutable std::once_flag listsMade;
  mutable std::vector<std::string> keys, values;
  RuleMatcher matcher;
  WordRule rule = WordRule::kNone;

  const Data& MakeLists() const {
    if (fromFile) {
      std::call_once(listsMade, [this] {
        const FileRuleSource source(bytes, lines);
        keys.reserve(lines.size());
        values.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
          keys.push_back(LowerCase(source.Key(i)));
          values.push_back(source.ValueText(i));
        }
      });
    }
    return *this;
  }
};

namespace {

// The rule a word rule line names; a second rule line, or a name that is no rule, fails.
void ReadWordRule(std::string_view line, std::size_t number, std::string_view fileName,
                  WordRule& rule) {
  const std::string where = ShownText(fileName) + ", line " + std::to_string(number);
  if (rule != WordRule::kNone) throw Error("Second word rule in " + where);
  std::string_view name = line.substr(kWordRulePrefix.size());
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  static constexpr std::pair<std::string_view, WordRule> kNames[] = {
      {"kolel", WordRule::kKolel},
      {"letters", WordRule::kLetters},
      {"position", WordRule::kPosition},
      {"building", WordRule::kBuilding},
  };
  for (const auto& [known, value] : kNames)
    if (name == known) {
      rule = value;
      return;
    }
  throw Error("Unknown word rule '" + ShownText(name) + "' in " + where);
}

// Rank: 1-based position of the first "=", 0 without one.
std::size_t Rank(std::string_view line) {
  auto eq = line.find('=');
  return eq == std::string_view::npos ? std::size_t{0} : eq + 1;
}

}  // namespace

RuleTable::RuleTable() : RuleTable({}, {}) {}

RuleTable::RuleTable(std::vector<std::string> keys, std::vector<std::string> values) {
  auto data = std::make_shared<Data>();
  data->matcher = RuleMatcher(ListRuleSource(keys, values));
  data->keys = std::move(keys);
  data->values = std::move(values);
  data_ = std::move(data);
}

RuleTable::RuleTable(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

const std::vector<std::string>& RuleTable::RuleKeys() const { return data_->MakeLists().keys; }
const std::vector<std::string>& RuleTable::RuleValues() const {
  return data_->MakeLists().values;
}
std::size_t RuleTable::Size() const {
  return data_->fromFile ? data_->lines.size() : data_->keys.size();
}
const RuleMatcher& RuleTable::Matcher() const { return data_->matcher; }
WordRule RuleTable::Rule() const { return data_->rule; }

std::vector<std::string_view> SplitRuleLines(std::string_view fileBytes) {
  if (auto nul = fileBytes.find('\0'); nul != std::string_view::npos)
    fileBytes = fileBytes.substr(0, nul);
  return SplitLines(fileBytes);
}

RuleTable BuildRuleTableFromBytes(std::string fileBytes, std::string_view fileName) {
  auto data = std::make_shared<RuleTable::Data>();
  data->fromFile = true;
  data->bytes = std::move(fileBytes);
  std::string_view text = data->bytes;
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);

  // Falling rank, file order kept: a counting sort in two passes over the text, so the
  // lines are placed once, in 16 bytes each. Long keys are few, so their ranks are kept
  // in a map.
  constexpr std::size_t kFewRanks = 256;
  std::vector<std::size_t> shortRanks(kFewRanks, 0);
  std::map<std::size_t, std::size_t, std::greater<>> longRanks;
  std::size_t lineCount = 0;
  ForEachLine(text, [&](std::string_view line) {
    const std::size_t r = Rank(line);
    if (r == 0 && line.starts_with(kWordRulePrefix))
      ReadWordRule(line, lineCount + 1, fileName, data->rule);
    ++(r < kFewRanks ? shortRanks[r] : longRanks[r]);
    ++lineCount;
  });
  std::size_t place = 0;
  for (auto& [rank, count] : longRanks) place += std::exchange(count, place);
  for (std::size_t r = kFewRanks; r-- > 0;) place += std::exchange(shortRanks[r], place);

  data->lines.resize(lineCount);
  ForEachLine(text, [&](std::string_view line) {
    const std::size_t r = Rank(line);
    std::size_t& slot = r < kFewRanks ? shortRanks[r] : longRanks.find(r)->second;
    const std::size_t keyLength = r > 1 ? r - 1 : 0;
    if (keyLength > std::numeric_limits<uint32_t>::max()) throw Error("Rule key too long");
    const std::string_view valueText = r == 0 ? line : line.substr(r);
    data->lines[slot++] = RuleLine{static_cast<std::size_t>(line.data() - data->bytes.data()),
                                   static_cast<uint32_t>(keyLength),
                                   ParseIntegerOr(valueText, 0)};
  });
  data->matcher = RuleMatcher(FileRuleSource(data->bytes, data->lines));
  return RuleTable(std::move(data));
}

RuleTable LoadRuleTable(const std::string& path) {
  return BuildRuleTableFromBytes(ReadFileBytes(path), path);
}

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

void WriteDefaultRules(const std::string& path) {
  FileWriter writer(path, FileWriter::FifoOpen::FailWithoutReader, FileWriter::Naming::FixedNew);
  writer.Write(DefaultRulesText());
  writer.Finish();
}

RuleTable RuleCache::Load(const std::string& path) { return Use(ReadFileBytes(path), path); }

RuleTable RuleCache::Use(std::string bytes, std::string_view fileName) {
  if (valid_ && table_.data_->bytes == bytes) return table_;
  // The old table goes before the new one is built, so that a large rules file is not
  // held twice.
  valid_ = false;
  table_ = RuleTable();
  table_ = BuildRuleTableFromBytes(std::move(bytes), fileName);
  valid_ = true;
  return table_;
}

}  // namespace tally
