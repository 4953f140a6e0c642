#pragma once
// The letters of a text that no key of a table matched. They add nothing to its value,
// and a user whose table misses them would otherwise get a smaller number without a word.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tally/encoding.h"
#include "tally/rule_table.h"

namespace tally {

struct LetterCount {
  char32_t letter;
  std::size_t count;
  friend bool operator==(const LetterCount&, const LetterCount&) = default;
};

// A table's keys compiled once for finding them; immutable, so threads may share it.
class UnvaluedLetters {
 public:
  explicit UnvaluedLetters(const RuleTable& table);
  ~UnvaluedLetters();
  UnvaluedLetters(UnvaluedLetters&&) noexcept;

  // Every letter (ICU's Alphabetic property) of text, read in encoding, no byte of which
  // lies in a key matched by the walk that TextValue makes, with its number of times:
  // most frequent first, equal counts by code point. A byte that is not part of a
  // well-formed UTF-8 character is no letter.
  std::vector<LetterCount> Letters(std::string_view text, TextEncoding encoding) const;
  // How many such letters there are, each time counted.
  std::size_t Count(std::string_view text, TextEncoding encoding) const;

 private:
  // The length of the key the walk takes at position p, or 0.
  std::size_t KeyLengthAt(const unsigned char* t, std::size_t n, std::size_t p) const;
  template <typename Each>
  void Walk(std::string_view text, TextEncoding encoding, Each&& each) const;

  struct Node {
    uint32_t firstChild = 0;  // into edges_
    uint16_t children = 0;
    bool endsKey = false;
  };
  struct Edge {
    unsigned char byte;
    uint32_t node;
  };
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  uint32_t rootChildren_[256];  // 0: none (the root is node 0)
};

}  // namespace tally
