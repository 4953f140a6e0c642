#include "options.h"

#include "tally/shown_text.h"

namespace tally::cli {

std::optional<std::string> ParsedArgs::Value(const std::string& option) const {
  auto it = values.find(option);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> ParsedArgs::Values(const std::string& option) const {
  auto it = allValues.find(option);
  if (it == allValues.end()) return {};
  return it->second;
}

namespace {

bool LooksLikeOption(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  char second = word[1];
  return !(second >= '0' && second <= '9');
}

}  // namespace

ParsedArgs ParseArgs(const std::vector<std::string>& args,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions) {
  ParsedArgs parsed;
  bool onlyPositional = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (onlyPositional || !LooksLikeOption(word)) {
      parsed.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      onlyPositional = true;
      continue;
    }
    std::string name = word;
    std::optional<std::string> inlineValue;
    if (auto eq = word.find('='); eq != std::string::npos && word.rfind("--", 0) == 0) {
      name = word.substr(0, eq);
      inlineValue = word.substr(eq + 1);
    }
    if (valueOptions.count(name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) throw UsageError("option " + ShownText(name) + " needs a value");
        inlineValue = args[++i];
      }
      parsed.values[name] = *inlineValue;
      parsed.allValues[name].push_back(*inlineValue);
    } else if (flagOptions.count(name) && !inlineValue) {
      parsed.flags.insert(name);
    } else {
      throw UsageError("unknown option " + ShownText(word));
    }
  }
  return parsed;
}

}  // namespace tally::cli
