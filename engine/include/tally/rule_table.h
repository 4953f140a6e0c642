#pragma once
// The rules file and the ordered rule table built from it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class RuleMatcher;

// How a table shapes a word's value from the values of the keys matched in it, in order.
// A rules file declares one in a line "#!word-rule NAME", which holds no "=" and so
// values nothing: the file stays a valid rules file. Without one a word is worth the sum
// of its keys' values. A word in which no key matched is worth 0 under every rule.
enum class WordRule {
  kNone,
  kKolel,     // "kolel": the sum plus 1
  kLetters,   // "letters": the sum plus the number of keys matched
  kPosition,  // "position": each key's value times its 1-based place among the keys
  kBuilding,  // "building": each key adds the running sum up to and including it
};
inline constexpr std::string_view kWordRulePrefix = "#!word-rule";

inline constexpr const char* kRulesFileName = "rules.txt";
// The views keep the values of "rules.txt" under this name, apart from the tables by path.
inline constexpr const char* kPrimaryTableName = kRulesFileName;
inline constexpr std::string_view kRulesMissingMessage =
    "Rules file missing - rules.txt required: Dummy being created.";

// Rules in match order (keys by falling length, equal lengths in file order, empty keys
// last) as two parallel lists. Copies are cheap and share the compiled matcher. A table
// built from a rules file keeps the file's bytes and makes the lists on first request.
class RuleTable {
 public:
  RuleTable();
  // keys and values must already stand in match order; keys are used as given.
  RuleTable(std::vector<std::string> keys, std::vector<std::string> values);

  const std::vector<std::string>& RuleKeys() const;
  const std::vector<std::string>& RuleValues() const;
  std::size_t Size() const;
  const RuleMatcher& Matcher() const;
  WordRule Rule() const;

 private:
  friend class RuleCache;
  friend RuleTable BuildRuleTableFromBytes(std::string fileBytes, std::string_view fileName);
  struct Data;
  explicit RuleTable(std::shared_ptr<const Data> data);
  std::shared_ptr<const Data> data_;
};

// The rules file's lines: the text ends at its first NUL byte, then is cut into lines.
std::vector<std::string_view> SplitRuleLines(std::string_view fileBytes);

// Orders, splits and lower-cases the lines of a rules file's bytes, which it keeps. A word
// rule line that names no known rule, or a second one, fails with a message that names
// fileName and the line.
RuleTable BuildRuleTableFromBytes(std::string fileBytes,
                                  std::string_view fileName = kRulesFileName);

// Reads and builds the table; fails with "Cannot open file %s" when it cannot be read.
RuleTable LoadRuleTable(const std::string& path = kRulesFileName);

// The 26 lines "a=1" to "z=26", each followed by CR LF.
std::string_view DefaultRulesText();

// Writes the default rules as a fixed name (fixed_names.h), and only where no file of that
// name exists at all; fails with "Cannot create file %s".
void WriteDefaultRules(const std::string& path = kRulesFileName);

// Reads the rules file at every use but compiles a new table only when its bytes changed.
class RuleCache {
 public:
  RuleTable Load(const std::string& path = kRulesFileName);
  // The table of a rules file's bytes read by the caller; fileName for its errors.
  RuleTable Use(std::string bytes, std::string_view fileName = kRulesFileName);

 private:
  RuleTable table_;
  bool valid_ = false;
};

}  // namespace tally
