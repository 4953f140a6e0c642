#include <istream>
#include <ostream>

#include "commands.h"
#include "options.h"
#include "rules_option.h"
#include "streams.h"
#include "tally/integer_text.h"
#include "tally/text_value.h"

namespace tally::cli {

int RunValue(const std::vector<std::string>& args, Io io) {
  ParsedArgs parsed = ParseArgs(args, {"--rules"}, {});
  std::optional<RuleTable> table = LoadRulesOption(parsed.Value("--rules"), io.err);
  if (!table) return 1;

  std::string text;
  if (parsed.positional.empty()) {
    text = ReadAll(io.in);
  } else {
    for (std::size_t i = 0; i < parsed.positional.size(); ++i) {
      if (i > 0) text += ' ';
      text += parsed.positional[i];
    }
  }
  io.out << DecimalText(TextValue(text, *table)) << '\n';
  return 0;
}

}  // namespace tally::cli
