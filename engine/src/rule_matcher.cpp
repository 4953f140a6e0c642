#include "tally/rule_matcher.h"

#include <algorithm>
#include <array>
#include <limits>

#include "tally/error.h"
#include "tally/integer_text.h"

namespace tally {

namespace {

// A key with a byte 'A'-'Z' can never equal lower-cased text, and an empty key never
// matches by choice (it would not move the walk forward).
bool Usable(const std::string& key) {
  if (key.empty()) return false;
  return std::none_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The trie as it is built: dense rows for every node.
struct BuildTrie {
  uint32_t width;
  std::vector<uint32_t> next;         // node * width + class
  std::vector<int32_t> terminal;      // node -> rule index, or -1
  explicit BuildTrie(uint32_t w) : width(w), next(w, 0), terminal(1, -1) {}
  uint32_t Child(uint32_t node, uint32_t cls) const { return next[node * width + cls]; }
  uint32_t AddChild(uint32_t node, uint32_t cls) {
    uint32_t fresh = static_cast<uint32_t>(terminal.size());
    next[node * width + cls] = fresh;
    terminal.push_back(-1);
    next.resize(next.size() + width, 0);
    return fresh;
  }
};

}  // namespace

RuleMatcher::RuleMatcher() : next_(1, 0), info_(1) {}

RuleMatcher::RuleMatcher(const std::vector<std::string>& keys,
                         const std::vector<std::string>& values) {
  const std::size_t count = std::min(keys.size(), values.size());

  uint8_t classOf[256] = {};
  uint32_t classes = 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Usable(keys[i])) continue;
    for (unsigned char b : keys[i])
      if (classOf[b] == 0) classOf[b] = static_cast<uint8_t>(classes++);
  }
  for (int c = 'A'; c <= 'Z'; ++c) classOf[c] = classOf[c - 'A' + 'a'];
  classCount_ = classes;
  std::copy(std::begin(classOf), std::end(classOf), byteClass_);

  BuildTrie trie(classCount_);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& key = keys[i];
    if (!Usable(key)) continue;
    if (key.size() > 1) singleBytesOnly_ = false;
    uint32_t node = 0;
    for (unsigned char b : key) {
      uint32_t child = trie.Child(node, byteClass_[b]);
      node = child ? child : trie.AddChild(node, byteClass_[b]);
    }
    if (trie.terminal[node] < 0) trie.terminal[node] = static_cast<int32_t>(i);  // first wins
  }

  // Renumber: nodes with children first, so rows are kept only for them.
  const uint32_t nodes = static_cast<uint32_t>(trie.terminal.size());
  std::vector<bool> hasChildren(nodes, false);
  for (uint32_t n = 0; n < nodes; ++n)
    for (uint32_t c = 0; c < classCount_; ++c)
      if (trie.Child(n, c)) hasChildren[n] = true;
  std::vector<uint32_t> newId(nodes, 0);
  uint32_t nextId = 0;
  for (uint32_t n = 0; n < nodes; ++n)
    if (hasChildren[n] || n == 0) newId[n] = nextId++;
  const uint32_t internal = nextId;
  for (uint32_t n = 1; n < nodes; ++n)
    if (!hasChildren[n]) newId[n] = nextId++;

  next_.assign(static_cast<std::size_t>(internal) * classCount_, 0);
  info_.assign(nodes, NodeInfo{});
  std::vector<int32_t> bestRule(nodes, -1);
  std::vector<uint32_t> bestLength(nodes, 0);
  // Nodes are created after their parents, so one pass in creation order sees every
  // parent's best rule before its children.
  std::vector<uint32_t> depth(nodes, 0);
  for (uint32_t n = 0; n < nodes; ++n) {
    if (trie.terminal[n] >= 0 && (bestRule[n] < 0 || trie.terminal[n] < bestRule[n])) {
      bestRule[n] = trie.terminal[n];
      bestLength[n] = depth[n];
    }
    for (uint32_t c = 0; c < classCount_; ++c) {
      uint32_t child = trie.Child(n, c);
      if (!child) continue;
      depth[child] = depth[n] + 1;
      bestRule[child] = bestRule[n];
      bestLength[child] = bestLength[n];
      next_[static_cast<std::size_t>(newId[n]) * classCount_ + c] = newId[child];
    }
  }
  for (uint32_t n = 0; n < nodes; ++n) {
    NodeInfo& info = info_[newId[n]];
    if (hasChildren[n]) info.bits |= kHasChildren;
    if (bestRule[n] < 0) continue;
    if (bestLength[n] > kLengthMask) throw Error("Rule key too long");
    info.bits |= bestLength[n];
    const std::string& valueText = values[static_cast<std::size_t>(bestRule[n])];
    if (auto v = TryParseInteger(valueText)) {
      info.value = *v;
    } else {
      info.bits |= kFails;
      info.value = static_cast<int32_t>(failingTexts_.size());
      failingTexts_.push_back(valueText);
    }
  }
  for (int b = 0; b < 256; ++b) {
    uint32_t node = next_[byteClass_[b]];  // row of the root
    first_[b] = node;
    if (node == 0) continue;
    const NodeInfo& info = info_[node];
    if ((info.bits & kLengthMask) == 1) {
      if (info.bits & kFails) singleFails_ = true;
      else singleValue_[b] = info.value;
    }
  }
  // Tables of one-byte keys are valued through the flat table alone.
  if (!singleBytesOnly_ || singleFails_) BuildGrams();
}

void RuleMatcher::FailAt(int32_t failing) const {
  Fail(kNotValidInteger, failingTexts_[static_cast<std::size_t>(failing)]);
}

int32_t RuleMatcher::Value(std::string_view text) const {
  if (singleBytesOnly_ && !singleFails_) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    uint32_t a = 0, b = 0, c = 0, d = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      a += static_cast<uint32_t>(singleValue_[p[i]]);
      b += static_cast<uint32_t>(singleValue_[p[i + 1]]);
      c += static_cast<uint32_t>(singleValue_[p[i + 2]]);
      d += static_cast<uint32_t>(singleValue_[p[i + 3]]);
    }
    for (; i < n; ++i) a += static_cast<uint32_t>(singleValue_[p[i]]);
    return static_cast<int32_t>(a + b + c + d);
  }
  return ValueByGrams(text);
}

uint64_t RuleMatcher::Entry(const NodeInfo& info) {
  const uint32_t length = info.bits & kLengthMask;
  if (length == 0) return uint64_t{1} << 32;
  return (uint64_t{info.bits & (kLengthMask | kFails)} << 32) | static_cast<uint32_t>(info.value);
}

uint64_t RuleMatcher::WalkFrom(uint32_t node, const unsigned char* t, std::size_t n,
                               std::size_t q) const {
  const std::size_t width = classCount_;
  for (; (info_[node].bits & kHasChildren) && q < n; ++q) {
    uint32_t child = next_[node * width + byteClass_[t[q]]];
    if (child == 0) break;
    node = child;
  }
  return Entry(info_[node]);
}

uint64_t RuleMatcher::EntryAt(const unsigned char* t, std::size_t n, std::size_t p) const {
  uint32_t node = first_[t[p]];
  return node == 0 ? uint64_t{1} << 32 : WalkFrom(node, t, n, p + 1);
}

void RuleMatcher::BuildGrams() {
  const uint64_t width = classCount_;
  gramBits_ = 1;
  while ((1u << gramBits_) < width) ++gramBits_;
  // Three bytes when the table stays within a few hundred kilobytes, otherwise two.
  gramDepth_ = 3 * gramBits_ <= 15 ? 3 : 2;
  const uint64_t size = uint64_t{1} << (gramDepth_ * gramBits_);
  const uint64_t classMask = (uint64_t{1} << gramBits_) - 1;
  gram_.assign(size, uint64_t{1} << 32);
  gramNode_.assign(size, 0);
  for (uint64_t index = 0; index < size; ++index) {
    uint32_t cls[3];
    bool valid = true;
    for (uint32_t d = 0; d < gramDepth_; ++d) {
      cls[d] = static_cast<uint32_t>((index >> ((gramDepth_ - 1 - d) * gramBits_)) & classMask);
      valid = valid && cls[d] < width;
    }
    if (!valid) continue;  // no byte has such a class
    uint32_t node = 0;
    uint32_t depth = 0;
    for (; depth < gramDepth_; ++depth) {
      if (depth > 0 && !(info_[node].bits & kHasChildren)) break;
      uint32_t child = next_[node * width + cls[depth]];
      if (child == 0) break;
      node = child;
    }
    uint64_t entry = Entry(info_[node]);
    if (depth == gramDepth_ && (info_[node].bits & kHasChildren)) entry |= kEntryContinue;
    gram_[index] = entry;
    gramNode_[index] = node;
  }
}

int32_t RuleMatcher::ValueByGrams(std::string_view text) const {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t depth = gramDepth_;
  const uint32_t bits = gramBits_;
  const std::size_t indexMask = gram_.size() - 1;
  // Positions close to the end have too few bytes for a whole tuple.
  const std::size_t gramEnd = n >= depth ? n - depth + 1 : 0;
  // The tuple index of position i, kept up to date as i moves on one byte at a time.
  std::size_t index = 0;
  for (std::size_t k = 0; k + 1 < depth && k < n; ++k) index = (index << bits) | byteClass_[t[k]];
  auto gramEntry = [&](std::size_t i) {
    index = ((index << bits) | byteClass_[t[i + depth - 1]]) & indexMask;
    uint64_t e = gram_[index];
    if (e & kEntryContinue) [[unlikely]]
      e = WalkFrom(gramNode_[index], t, n, i + depth);
    return e;
  };
  auto entryAt = [&](std::size_t i) { return i < gramEnd ? gramEntry(i) : EntryAt(t, n, i); };

  // Every position's match is found on its own, a block ahead of the greedy walk, which
  // only hops from entry to entry. The two run in one loop so that the processor overlaps
  // the independent lookups with the walk's chain of dependent loads.
  constexpr std::size_t kBlock = 1024;
  constexpr std::size_t kMask = 2 * kBlock - 1;
  uint64_t ring[2 * kBlock];
  uint32_t sum = 0;
  std::size_t p = 0;
  auto step = [&] {
    const uint64_t e = ring[p & kMask];
    if (e & kEntryFails) [[unlikely]]
      FailAt(static_cast<int32_t>(e));
    sum += static_cast<uint32_t>(e);
    p += (e >> 32) & kLengthMask;
  };

  std::size_t blockStart = 0;
  std::size_t blockEnd = std::min(n, kBlock);
  for (std::size_t i = 0; i < blockEnd; ++i) ring[i & kMask] = entryAt(i);
  while (blockStart < n) {
    const std::size_t nextEnd = std::min(n, blockEnd + kBlock);
    const std::size_t fastEnd = std::min(nextEnd, std::max(blockEnd, gramEnd));
    std::size_t i = blockEnd;
    for (; i < fastEnd; ++i) {
      ring[i & kMask] = gramEntry(i);
      if (p < blockEnd) step();
    }
    for (; i < nextEnd; ++i) {
      ring[i & kMask] = EntryAt(t, n, i);
      if (p < blockEnd) step();
    }
    while (p < blockEnd) step();
    blockStart = blockEnd;
    blockEnd = nextEnd;
  }
  return static_cast<int32_t>(sum);
}

}  // namespace tally
