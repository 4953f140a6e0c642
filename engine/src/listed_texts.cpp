#include "tally/listed_texts.h"

#include <functional>

#include "tally/collation.h"

namespace tally {

std::size_t DistinctTexts::Add(const WordRun& run, uint64_t hash) {
  for (auto [it, end] = byHash_.equal_range(hash); it != end; ++it)
    if (SameWords(firsts_[it->second], run)) return it->second;
  byHash_.emplace(hash, firsts_.size());
  firsts_.push_back(run);
  return firsts_.size() - 1;
}

bool DistinctTexts::SameWords(const WordRun& a, const WordRun& b) const {
  if (a.last - a.first != b.last - b.first) return false;
  for (std::size_t i = 0; i <= a.last - a.first; ++i)
    if (words_[a.first + i] != words_[b.first + i]) return false;
  return true;
}

namespace {

constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;
constexpr uint64_t kBase = 0x1f3a5c7e9b2d4f61 % kPrime;

uint64_t MulMod(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  const uint64_t folded =
      static_cast<uint64_t>(product & kPrime) + static_cast<uint64_t>(product >> 61);
  return folded >= kPrime ? folded - kPrime : folded;
}

uint64_t AddMod(uint64_t a, uint64_t b) {
  const uint64_t sum = a + b;
  return sum >= kPrime ? sum - kPrime : sum;
}

}  // namespace

RunTextHashes::RunTextHashes(const std::vector<std::string_view>& words)
    : prefix_(words.size() + 1, 0), powers_{1} {
  const std::hash<std::string_view> hash;
  for (std::size_t i = 0; i < words.size(); ++i)
    prefix_[i + 1] = AddMod(MulMod(prefix_[i], kBase), hash(words[i]) % kPrime);
}

uint64_t RunTextHashes::Of(const WordRun& run) {
  const std::size_t length = run.last - run.first + 1;
  while (powers_.size() <= length) powers_.push_back(MulMod(powers_.back(), kBase));
  return AddMod(prefix_[run.last + 1], kPrime - MulMod(prefix_[run.first], powers_[length]));
}

uint64_t ListedTexts::DefaultHash(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

ListedTexts::ListedTexts(const std::vector<std::string_view>& words, std::string_view suffix,
                         const Collation& collation, HashFunction hash)
    : words_(words), suffix_(suffix), collation_(collation), hash_(hash), byText_(words) {}

void ListedTexts::MakeEntry(const WordRun& run, std::string& out) const {
  out.clear();
  for (std::size_t i = run.first; i <= run.last; ++i) {
    out += words_[i];
    out += ' ';
  }
  out += suffix_;
}

bool ListedTexts::AddIfNew(const WordRun& run, std::string_view entry) {
  // Entries of the same words are the same bytes, and words hold no space, so the same
  // bytes are the same words.
  const std::size_t listed = byText_.Count();
  if (byText_.Add(run, hash_(entry)) < listed) return false;

  const uint64_t keyHash = hash_(collation_.SortKey(entry));
  for (auto [it, end] = byKey_.equal_range(keyHash); it != end; ++it) {
    MakeEntry(it->second, earlier_);
    if (collation_.Compare(earlier_, entry) == 0) return false;
  }
  byKey_.emplace(keyHash, run);
  return true;
}

}  // namespace tally
