#include "tally/listed_texts.h"

#include <functional>

#include "tally/collation.h"

namespace tally {

uint64_t ListedTexts::DefaultHash(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

ListedTexts::ListedTexts(const std::vector<std::string_view>& words, std::string_view suffix,
                         const Collation& collation, HashFunction hash)
    : words_(words), suffix_(suffix), collation_(collation), hash_(hash) {}

void ListedTexts::MakeEntry(const WordRun& run, std::string& out) const {
  out.clear();
  for (std::size_t i = run.first; i <= run.last; ++i) {
    out += words_[i];
    out += ' ';
  }
  out += suffix_;
}

bool ListedTexts::IsEntryOf(const WordRun& run, std::string_view entry) const {
  for (std::size_t i = run.first; i <= run.last; ++i) {
    const std::string_view word = words_[i];
    if (entry.size() <= word.size() || entry.substr(0, word.size()) != word ||
        entry[word.size()] != ' ')
      return false;
    entry.remove_prefix(word.size() + 1);
  }
  return entry == suffix_;
}

bool ListedTexts::AddIfNew(const WordRun& run, std::string_view entry) {
  const uint64_t textHash = hash_(entry);
  for (auto [it, end] = byText_.equal_range(textHash); it != end; ++it)
    if (IsEntryOf(it->second, entry)) return false;
  byText_.emplace(textHash, run);

  const uint64_t keyHash = hash_(collation_.SortKey(entry));
  for (auto [it, end] = byKey_.equal_range(keyHash); it != end; ++it) {
    MakeEntry(it->second, earlier_);
    if (collation_.Compare(earlier_, entry) == 0) return false;
  }
  byKey_.emplace(keyHash, run);
  return true;
}

}  // namespace tally
