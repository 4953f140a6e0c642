#pragma once
// The distinct texts among runs of words, remembered as runs instead of as text: a report
// of hundreds of megabytes may repeat nothing and still must be checked entry by entry,
// and a list of a million long runs would hold gigabytes of texts. A run's text is its
// words joined by one space; an earlier run is compared word by word only when a hash
// matches.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tally/search.h"

namespace tally {

class Collation;

// Runs numbered by their texts: runs of the same words, byte for byte, share a number,
// in the order in which their texts were first added. The texts' first runs are found
// by hash in one flat table (no allocation a text), as a list may number millions.
class DistinctTexts {
 public:
  // words must outlive this object.
  explicit DistinctTexts(const std::vector<std::string_view>& words) : words_(words) {}

  // Room for texts texts without the table growing.
  void Reserve(std::size_t texts);
  // The number of run's text; hash is any hash of the text that equal texts share. A
  // text not added before gets the next number.
  std::size_t Add(const WordRun& run, uint64_t hash);
  // How many texts, and the run that first had each.
  std::size_t Count() const { return firsts_.size(); }
  const WordRun& First(std::size_t text) const { return firsts_[text]; }
  // The first runs, for a list kept once the texts are all numbered.
  std::vector<WordRun> TakeFirsts() && { return std::move(firsts_); }

 private:
  struct Slot {
    uint64_t hash = 0;
    std::size_t text = kEmpty;
  };
  static constexpr std::size_t kEmpty = SIZE_MAX;

  bool SameWords(const WordRun& a, const WordRun& b) const;
  // Where hash's probe starts, and the table made `slots` long.
  std::size_t Home(uint64_t hash) const;
  void Rehash(std::size_t slots);

  const std::vector<std::string_view>& words_;
  std::vector<Slot> slots_;  // open addressing, a power of two long, at most 3/4 full
  std::vector<WordRun> firsts_;
};

// The hash of any run's text in constant time: a polynomial over the words' own hashes,
// kept as sums of every prefix of the words (modulo the prime 2^61 - 1), so that no run's
// text is read to hash it.
class RunTextHashes {
 public:
  explicit RunTextHashes(const std::vector<std::string_view>& words);
  uint64_t Of(const WordRun& run);

 private:
  std::vector<uint64_t> prefix_;  // prefix_[i]: the hash of words [0, i)
  std::vector<uint64_t> powers_;  // base^k, up to the longest run asked for
};

// The texts that a Search report has listed: each entry (each word of its run followed
// by " ", then a suffix) once, whether another has the same bytes or compares equal under
// the collation.
class ListedTexts {
 public:
  using HashFunction = uint64_t (*)(std::string_view);
  static uint64_t DefaultHash(std::string_view bytes);

  // words, collation and the hash function (replaceable so that tests can make every hash
  // collide) must outlive this object.
  ListedTexts(const std::vector<std::string_view>& words, std::string_view suffix,
              const Collation& collation, HashFunction hash = DefaultHash);

  // The entry of a run, in place of out's contents.
  void MakeEntry(const WordRun& run, std::string& out) const;

  // True, and remembers it, when entry (the entry of run) is listed for the first time:
  // no earlier entry has the same bytes or compares equal under the collation.
  bool AddIfNew(const WordRun& run, std::string_view entry);

 private:
  const std::vector<std::string_view>& words_;
  std::string suffix_;
  const Collation& collation_;
  HashFunction hash_;
  // Byte-equal entries are equal for the locale too, so the collator sees each text once.
  DistinctTexts byText_;
  std::unordered_multimap<uint64_t, WordRun> byKey_;  // hash of its collation sort key
  std::string earlier_;
};

}  // namespace tally
