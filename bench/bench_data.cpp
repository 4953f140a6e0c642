#include "bench_data.h"

#include <random>
#include <string_view>

namespace tally::bench {

namespace {

constexpr std::string_view kWords[] = {
    "the",   "of",     "and",    "to",     "in",     "a",      "is",     "that",  "for",
    "it",    "as",     "was",    "with",   "be",     "by",     "on",     "not",   "he",
    "this",  "are",    "or",     "his",    "from",   "at",     "which",  "but",   "have",
    "an",    "had",    "they",   "you",    "were",   "their",  "one",    "all",   "we",
    "can",   "her",    "has",    "there",  "been",   "if",     "more",   "when",  "will",
    "would", "who",    "so",     "no",     "time",   "people", "water",  "words", "number",
    "world", "through", "between", "thought", "little", "mother", "country", "night",
    "garden", "quickly", "measure", "history", "question", "enumeration", "letters",
};

}  // namespace

std::string EnglishLikeText(std::size_t bytes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text;
  text.reserve(bytes + 32);
  std::size_t lineLength = 0;
  bool sentenceStart = true;
  while (text.size() < bytes) {
    std::string word(kWords[rng() % std::size(kWords)]);
    if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    sentenceStart = false;
    text += word;
    lineLength += word.size();
    unsigned r = rng() % 100;
    if (r < 6) {
      text += '.';
      sentenceStart = true;
    } else if (r < 12) {
      text += ',';
    }
    if (lineLength > 60 + rng() % 20) {
      text += "\r\n";
      lineLength = 0;
    } else {
      text += ' ';
      ++lineLength;
    }
  }
  text.resize(bytes);
  return text;
}

std::string RandomAbText(std::size_t bytes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text;
  text.reserve(bytes + 2);
  while (text.size() < bytes) {
    text += rng() % 2 == 0 ? 'a' : 'b';
    text += text.size() % 62 >= 60 ? "\r\n" : " ";
  }
  text.resize(bytes);
  return text;
}

std::string RandomRulesFile(std::size_t count, std::size_t maxKeyLength, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string file;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 1 + rng() % maxKeyLength;
    for (std::size_t k = 0; k < length; ++k) file += static_cast<char>('a' + rng() % 26);
    file += '=';
    file += std::to_string(rng() % 1000);
    file += "\r\n";
  }
  return file;
}

}  // namespace tally::bench
