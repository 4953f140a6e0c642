#include <gtest/gtest.h>

#include <string>

#include "tally/text_lines.h"

namespace tally {
namespace {

// Each line followed by "|" and its break, so that lines and breaks show in one string.
std::string Cut(std::string_view text) {
  std::string out;
  ForEachLineAndBreak(text, [&](std::string_view line, std::string_view lineBreak) {
    out += std::string(line) + "|" + std::string(lineBreak) + ";";
  });
  return out;
}

TEST(TextLines, CutsAtCrLfCrAndLf) {
  const struct {
    std::string_view text;
    std::string_view cut;
  } cases[] = {
      {"", ""},
      {"a", "a|;"},
      {"a\r\nb", "a|\r\n;b|;"},
      {"a\rb\n", "a|\r;b|\n;"},
      {"a\n\rb", "a|\n;|\r;b|;"},  // LF CR is two breaks
      {"\r\n\r\n", "|\r\n;|\r\n;"},
      {"a\r", "a|\r;"},
      {std::string_view("a\0b\r\n", 5), std::string_view("a\0b|\r\n;", 7)},
  };
  for (const auto& c : cases) EXPECT_EQ(Cut(c.text), c.cut) << c.text;
}

}  // namespace
}  // namespace tally
