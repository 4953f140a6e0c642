#pragma once
// The texts that a Search report has listed, remembered as runs of words instead of as
// text: a report of hundreds of megabytes may repeat nothing and still must be checked
// entry by entry. An earlier entry's text is made again from its words only when a hash
// matches, and then compared exactly.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tally/search.h"

namespace tally {

class Collation;

class ListedTexts {
 public:
  using HashFunction = uint64_t (*)(std::string_view);
  static uint64_t DefaultHash(std::string_view bytes);

  // An entry is each word of its run followed by " ", then suffix. words, collation and
  // the hash function (replaceable so that tests can make every hash collide) must
  // outlive this object.
  ListedTexts(const std::vector<std::string_view>& words, std::string_view suffix,
              const Collation& collation, HashFunction hash = DefaultHash);

  // The entry of a run, in place of out's contents.
  void MakeEntry(const WordRun& run, std::string& out) const;

  // True, and remembers it, when entry (the entry of run) is listed for the first time:
  // no earlier entry has the same bytes or compares equal under the collation.
  bool AddIfNew(const WordRun& run, std::string_view entry);

 private:
  bool IsEntryOf(const WordRun& run, std::string_view entry) const;

  const std::vector<std::string_view>& words_;
  std::string suffix_;
  const Collation& collation_;
  HashFunction hash_;
  // Byte-equal entries are equal for the locale too, so the collator sees each text once.
  std::unordered_multimap<uint64_t, WordRun> byText_;  // hash of the entry's bytes
  std::unordered_multimap<uint64_t, WordRun> byKey_;   // hash of its collation sort key
  std::string earlier_;
};

}  // namespace tally
