#include "literal_reference.h"

#include "tally/integer_text.h"

namespace tally::reference {

int32_t LiteralTextValue(std::string_view text, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values) {
  const std::string t = LowerCase(text);
  int32_t sum = 0;
  std::size_t p = 0;
  while (p < t.size()) {
    bool matched = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string& k = keys[i];
      if (k.empty()) continue;
      if (t.compare(p, k.size(), k) == 0 && p + k.size() <= t.size()) {
        sum = WrapAdd(sum, ParseInteger(values[i]));
        p += k.size();
        matched = true;
        break;
      }
    }
    if (!matched) ++p;
  }
  return sum;
}

std::vector<std::string> LiteralOrderLines(std::vector<std::string> lines) {
  auto rank = [](const std::string& line) {
    auto eq = line.find('=');
    return eq == std::string::npos ? std::size_t{0} : eq + 1;
  };
  for (std::size_t pass = 0; pass <= lines.size(); ++pass)
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      if (rank(lines[i + 1]) > rank(lines[i])) std::swap(lines[i], lines[i + 1]);
  return lines;
}

}  // namespace tally::reference
