#pragma once
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tally::cli {

// Wrong use of the command line; reported with exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ParsedArgs {
  std::map<std::string, std::string> values;  // options that take a value: the last given
  std::map<std::string, std::vector<std::string>> allValues;  // every value, in order
  std::set<std::string> flags;                                // options without a value
  std::vector<std::string> positional;

  bool Has(const std::string& flag) const { return flags.count(flag) > 0; }
  std::optional<std::string> Value(const std::string& option) const;
  // Every value of an option that may be given more than once, in the order given.
  std::vector<std::string> Values(const std::string& option) const;
};

// Options are "--name", "--name VALUE" or "--name=VALUE", and "-o VALUE" for short ones
// listed in valueOptions. Words that look like negative numbers ("-5") are positional,
// and so is everything after "--".
ParsedArgs ParseArgs(const std::vector<std::string>& args,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions);

}  // namespace tally::cli
