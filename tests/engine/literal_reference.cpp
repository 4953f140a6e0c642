#include "literal_reference.h"

#include "tally/integer_text.h"
#include "tally/word_split.h"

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

int32_t LiteralWordValue(std::string_view word, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values, WordRule rule) {
  if (rule == WordRule::kNone) return LiteralTextValue(word, keys, values);
  const std::string w = LowerCase(word);
  std::vector<int32_t> matched;
  std::size_t p = 0;
  while (p < w.size()) {
    bool found = false;
    for (std::size_t i = 0; i < keys.size() && !found; ++i) {
      const std::string& k = keys[i];
      if (k.empty() || w.compare(p, k.size(), k) != 0 || p + k.size() > w.size()) continue;
      matched.push_back(ParseInteger(values[i]));
      p += k.size();
      found = true;
    }
    if (!found) ++p;
  }
  if (matched.empty()) return 0;
  int32_t sum = 0, shaped = 0;
  for (std::size_t place = 1; place <= matched.size(); ++place) {
    const int32_t value = matched[place - 1];
    sum = WrapAdd(sum, value);
    if (rule == WordRule::kPosition)
      shaped = WrapAdd(shaped, static_cast<int32_t>(static_cast<uint32_t>(value) *
                                                    static_cast<uint32_t>(place)));
    if (rule == WordRule::kBuilding) shaped = WrapAdd(shaped, sum);
  }
  switch (rule) {
    case WordRule::kKolel: return WrapAdd(sum, 1);
    case WordRule::kLetters: return WrapAdd(sum, static_cast<int32_t>(matched.size()));
    default: return shaped;
  }
}

int32_t LiteralTextValue(std::string_view text, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values, WordRule rule) {
  if (rule == WordRule::kNone) return LiteralTextValue(text, keys, values);
  auto separates = [](unsigned char c) { return c <= 32 || IsAsciiPunctuation(c); };
  int32_t sum = 0;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !separates(static_cast<unsigned char>(text[i]))) {
      word += text[i];
    } else if (!word.empty()) {
      sum = WrapAdd(sum, LiteralWordValue(word, keys, values, rule));
      word.clear();
    }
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
