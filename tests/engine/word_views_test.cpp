// The view-based word scans against the splitting functions they stand in for.
#include <gtest/gtest.h>

#include <random>

#include "tally/word_split.h"
#include "tally/word_views.h"

namespace tally {
namespace {

// Quotes, commas, blanks, NUL, punctuation and high bytes: every character class the
// comma-list rule treats apart.
const std::string kAlphabet = std::string("ab Z9 ,\"\t\x01\x7F\xE9-'.;", 17) + '\0';

std::string RandomPart(std::mt19937& rng) {
  std::string s;
  const std::size_t length = rng() % 16;
  for (std::size_t i = 0; i < length; ++i) {
    // Quotes are rare, so that most parts take the path without them.
    char c = kAlphabet[rng() % kAlphabet.size()];
    if (c == '"' && rng() % 4 != 0) c = 'q';
    s += c;
  }
  return s;
}

TEST(WordViews, LineWordsEqualSplitLineWords) {
  std::mt19937 rng(99);
  for (int round = 0; round < 20000; ++round) {
    const std::string part = RandomPart(rng);
    std::vector<std::string> seen;
    ForEachLineWord(part, [&](std::string_view w) { seen.emplace_back(w); });
    ASSERT_EQ(seen, SplitLineWords(part)) << "part '" << part << "'";
  }
}

TEST(WordViews, DocumentWordsAreTheNonEmptyWordsOfSplitDocumentWords) {
  std::mt19937 rng(100);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::string> text(rng() % 5);
    for (auto& part : text) part = RandomPart(rng);
    const std::vector<std::string_view> parts(text.begin(), text.end());
    std::vector<std::string> expected;
    for (auto& w : SplitDocumentWords(parts))
      if (!w.empty()) expected.push_back(w);
    const auto views = DocumentWordViews(parts);
    ASSERT_EQ(std::vector<std::string>(views.begin(), views.end()), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace tally
