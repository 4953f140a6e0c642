#include "tally/listed_texts.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "tally/collation.h"

namespace tally {

std::size_t DistinctTexts::Add(const WordRun& run, uint64_t hash) {
  if (2 * (firsts_.size() + 1) > slots_.size())
    Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.text == kEmpty) {
      slot = {hash, firsts_.size()};
      firsts_.push_back(run);
      return slot.text;
    }
    if (slot.hash == hash && SameWords(firsts_[slot.text], run)) return slot.text;
  }
}

std::size_t DistinctTexts::Home(uint64_t hash) const {
  // The hash's bits mixed (the finaliser of SplitMix64), as a caller's hash may be weak
  // in the low bits that pick the slot.
  hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9;
  hash = (hash ^ (hash >> 27)) * 0x94d049bb133111eb;
  return static_cast<std::size_t>(hash ^ (hash >> 31)) & (slots_.size() - 1);
}

void DistinctTexts::Reserve(std::size_t texts) {
  firsts_.reserve(texts);
  if (4 * texts > 3 * slots_.size()) Rehash(std::bit_ceil(4 * texts / 3 + 1));
}

void DistinctTexts::Rehash(std::size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.text == kEmpty) continue;
    std::size_t i = Home(slot.hash);
    while (slots_[i].text != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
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
