#include "tally/reverse_key_automaton.h"

#include <algorithm>
#include <limits>

#include "tally/error.h"
#include "tally/integer_text.h"

namespace tally {

namespace {

constexpr uint32_t kNoKey = std::numeric_limits<uint32_t>::max();

unsigned char Folded(char c) { return static_cast<unsigned char>(LowerCaseByte(c)); }

// Byte d of a key counted from its end.
unsigned char FromEnd(std::string_view key, std::size_t d) {
  return Folded(key[key.size() - 1 - d]);
}

// Up to the last eight bytes of a key, last byte first, as one number, so that most
// comparisons of reversed keys need not touch their bytes.
uint64_t ReversedPrefix(std::string_view key) {
  uint64_t v = 0;
  for (std::size_t d = 0; d < 8; ++d) v = (v << 8) | (d < key.size() ? FromEnd(key, d) : 0u);
  return v;
}

bool ReversedLess(std::string_view x, std::size_t ix, std::string_view y, std::size_t iy) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t d = 0; d < n; ++d)
    if (FromEnd(x, d) != FromEnd(y, d)) return FromEnd(x, d) < FromEnd(y, d);
  if (x.size() != y.size()) return x.size() < y.size();
  return ix < iy;
}

}  // namespace

ReverseKeyAutomaton::ReverseKeyAutomaton(const std::vector<std::string_view>& keys,
                                         const std::function<uint64_t(std::size_t)>& entryOf,
                                         uint64_t noMatch, std::size_t rowBytes) {
  if (keys.size() >= kNoKey) throw Error("Too many rules");
  const uint32_t count = static_cast<uint32_t>(keys.size());

  // Sorting the reversed keys puts every node's keys next to each other, the shorter
  // (and of equal keys the earlier) first, so the trie can be laid out level by level
  // without a map of edges.
  struct Sorted {
    uint64_t prefix;
    uint32_t key;
  };
  std::vector<Sorted> order(count);
  std::size_t totalLength = 0;
  for (uint32_t i = 0; i < count; ++i) {
    order[i] = {ReversedPrefix(keys[i]), i};
    totalLength += keys[i].size();
    maxKeyLength_ = std::max(maxKeyLength_, keys[i].size());
  }
  std::sort(order.begin(), order.end(), [&](const Sorted& a, const Sorted& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return ReversedLess(keys[a.key], a.key, keys[b.key], b.key);
  });
  // The reversed keys in that order, one after another, so the levels read them in turn.
  std::string tails;
  tails.reserve(totalLength);
  std::vector<std::size_t> tailStart(std::size_t{count} + 1);
  std::vector<uint32_t> keyAt(count);
  std::size_t nodeCount = 1;
  for (uint32_t r = 0; r < count; ++r) {
    const std::string_view key = keys[order[r].key];
    keyAt[r] = order[r].key;
    tailStart[r] = tails.size();
    for (std::size_t d = 0; d < key.size(); ++d) tails += static_cast<char>(FromEnd(key, d));
    std::size_t shared = 0;
    if (r > 0) {
      const std::size_t previous = tailStart[r - 1], length = tailStart[r] - previous;
      while (shared < length && shared < key.size() &&
             tails[previous + shared] == tails[tailStart[r] + shared])
        ++shared;
    }
    nodeCount += key.size() - shared;
  }
  tailStart[count] = tails.size();
  std::vector<Sorted>().swap(order);
  if (nodeCount >= kNoKey) throw Error("Too many rules");
  auto length = [&](uint32_t r) { return tailStart[r + 1] - tailStart[r]; };
  auto byteAt = [&](uint32_t r, std::size_t d) {
    return static_cast<unsigned char>(tails[tailStart[r] + d]);
  };

  // Breadth-first: a node is a run of sorted keys sharing their first `depth` bytes.
  // Until the slots are numbered, a node's slot holds its key, if one ends there.
  nodes_.reserve(nodeCount + 1);
  label_.reserve(nodeCount);
  nodes_.push_back({0, 0, kNoKey});
  label_.push_back(0);
  struct Run {
    uint32_t begin, end;
  };
  std::vector<Run> level{{0, count}}, nextLevel;
  uint32_t current = 0, created = 1;
  for (std::size_t depth = 0; !level.empty(); ++depth) {
    nextLevel.clear();
    for (const Run& node : level) {
      nodes_[current++].firstChild = created;
      uint32_t i = node.begin;
      while (i < node.end && length(i) == depth) ++i;  // keys ending here
      while (i < node.end) {
        const unsigned char c = byteAt(i, depth);
        uint32_t j = i + 1;
        while (j < node.end && byteAt(j, depth) == c) ++j;
        nodes_.push_back({0, 0, length(i) == depth + 1 ? keyAt[i] : kNoKey});
        label_.push_back(c);
        nextLevel.push_back({i, j});
        ++created;
        i = j;
      }
    }
    level.swap(nextLevel);
  }
  nodes_.push_back({created, 0, 0});  // where the last node's children would end
  std::string().swap(tails);
  std::vector<std::size_t>().swap(tailStart);

  // Byte classes for the rows: bytes in no key share class 0, A-Z share the class of a-z.
  for (uint32_t v = 1; v < created; ++v)
    if (classOf_[label_[v]] == 0) classOf_[label_[v]] = static_cast<uint8_t>(classCount_++);
  for (int c = 'A'; c <= 'Z'; ++c) classOf_[c] = classOf_[c - 'A' + 'a'];
  // Rows for the shallowest nodes, as many as rowBytes allows but at least the root and
  // the nodes one byte deep: small tables become a complete table of transitions.
  rowCount_ = static_cast<uint32_t>(std::min<std::size_t>(
      created, std::max<std::size_t>(nodes_[1].firstChild, rowBytes / (classCount_ * sizeof(State)))));
  rows_.assign(std::size_t{rowCount_} * classCount_, kStart);

  // In breadth-first order, a node's failure link (the longest proper suffix that is a
  // node) is shallower, so its link, winner and row are known before it. The keys that
  // match where the automaton stands are the keys on its chain of links, and the first of
  // them in table order wins. A row is the row of the failure link with the node's own
  // children put in.
  for (uint32_t u = 0; u < created; ++u) {
    const uint32_t childrenEnd = nodes_[u + 1].firstChild;
    if (u < rowCount_) {
      State* row = &rows_[std::size_t{u} * classCount_];
      if (u > 0) std::copy_n(&rows_[std::size_t{nodes_[u].fail} * classCount_], classCount_, row);
      for (uint32_t v = nodes_[u].firstChild; v < childrenEnd; ++v) row[classOf_[label_[v]]] = v;
    }
    if (u == 0) continue;  // the root's children fail to the root
    for (uint32_t v = nodes_[u].firstChild; v < childrenEnd; ++v) {
      const uint32_t f = Step(nodes_[u].fail, label_[v]);
      nodes_[v].fail = f;
      nodes_[v].slot = std::min(nodes_[v].slot, nodes_[f].slot);
    }
  }

  entries_.push_back(noMatch);
  std::vector<uint32_t> slotOfKey(count, 0);
  for (uint32_t n = 0; n < created; ++n) {
    uint32_t& w = nodes_[n].slot;
    if (w == kNoKey) {
      w = 0;
      continue;
    }
    uint32_t& slot = slotOfKey[w];
    if (slot == 0) {
      slot = static_cast<uint32_t>(entries_.size());
      entries_.push_back(entryOf(w));
    }
    w = slot;
  }
}

ReverseKeyAutomaton::State ReverseKeyAutomaton::Step(State state, unsigned char byte) const {
  if (state < rowCount_) return rows_[std::size_t{state} * classCount_ + classOf_[byte]];
  const unsigned char c = Folded(static_cast<char>(byte));
  for (;;) {
    const uint32_t lo = nodes_[state].firstChild, hi = nodes_[state + 1].firstChild;
    if (hi - lo <= 8) {
      for (uint32_t i = lo; i < hi; ++i)
        if (label_[i] == c) return i;
    } else {
      // Binary search without branches on the data: the labels of wide nodes are random.
      const uint8_t* base = label_.data() + lo;
      for (uint32_t length = hi - lo; length > 1;) {
        const uint32_t half = length / 2;
        base = base[half] <= c ? base + half : base;
        length -= half;
      }
      if (*base == c) return static_cast<State>(base - label_.data());
    }
    state = nodes_[state].fail;
    if (state < rowCount_) return rows_[std::size_t{state} * classCount_ + classOf_[c]];
  }
}

ReverseKeyAutomaton::State ReverseKeyAutomaton::Run(const unsigned char* text, std::size_t begin,
                                                    std::size_t end, State state) const {
  for (std::size_t p = end; p-- > begin;) state = Step(state, text[p]);
  return state;
}

template <std::size_t N>
void ReverseKeyAutomaton::RunEqualLanes(const unsigned char* text, Lane* lanes) const {
  State state[N];
  const unsigned char* from[N];
  uint32_t* slots[N];
  for (std::size_t l = 0; l < N; ++l) {
    state[l] = lanes[l].state;
    from[l] = text + lanes[l].begin;
    slots[l] = lanes[l].slots;
  }
  for (std::size_t i = lanes[0].end - lanes[0].begin; i-- > 0;) {
    for (std::size_t l = 0; l < N; ++l) {
      state[l] = Step(state[l], from[l][i]);
      slots[l][i] = nodes_[state[l]].slot;
    }
  }
  for (std::size_t l = 0; l < N; ++l) lanes[l].state = state[l];
}

void ReverseKeyAutomaton::RunLanes(const unsigned char* text, Lane* lanes,
                                   std::size_t count) const {
  bool equal = true;
  for (std::size_t l = 1; l < count; ++l)
    equal = equal && lanes[l].end - lanes[l].begin == lanes[0].end - lanes[0].begin;
  if (equal && count == kMaxLanes) return RunEqualLanes<kMaxLanes>(text, lanes);
  for (std::size_t l = 0; l < count; ++l) {
    Lane& lane = lanes[l];
    for (std::size_t p = lane.end; p-- > lane.begin;) {
      lane.state = Step(lane.state, text[p]);
      lane.slots[p - lane.begin] = nodes_[lane.state].slot;
    }
  }
}

}  // namespace tally
