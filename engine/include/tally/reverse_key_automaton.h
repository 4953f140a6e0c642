#pragma once
// The compact matcher for rule tables that a dense trie would make too large or too deep:
// an Aho-Corasick automaton over the reversed keys. Read backwards from the end of a
// text, its state at a position names the longest key that the text continues with
// there, so each position costs constant time (amortized) however long the keys are, and
// the automaton takes 13 bytes per trie node, at most one node per key byte.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tally {

class ReverseKeyAutomaton {
 public:
  using State = uint32_t;
  static constexpr State kStart = 0;  // nothing read yet

  ReverseKeyAutomaton() = default;  // holds nothing; only for assigning to
  // keys: non-empty, in table order, A-Z read as a-z. Of the keys that match at one
  // position the first in the list wins. A match of key i stands for entryOf(i); a
  // position where none matches stands for noMatch. Full rows of transitions take at most
  // rowBytes, beyond those of the root and the nodes one byte deep.
  ReverseKeyAutomaton(const std::vector<std::string_view>& keys,
                      const std::function<uint64_t(std::size_t)>& entryOf, uint64_t noMatch,
                      std::size_t rowBytes);

  // Reads text[begin, end) from its last byte to its first, starting in `state`, and
  // returns the state at begin.
  State Run(const unsigned char* text, std::size_t begin, std::size_t end, State state) const;
  // Several stretches read at once, each from its end to its begin, so that their memory
  // accesses overlap; on return every lane holds its state at its begin. Up to
  // kMaxLanes stretches of equal length go together, others one after another.
  struct Lane {
    std::size_t begin, end;
    State state;
    uint32_t* slots;  // slots[p - begin] for every position p of the stretch
  };
  static constexpr std::size_t kMaxLanes = 4;
  void RunLanes(const unsigned char* text, Lane* lanes, std::size_t count) const;
  uint64_t Entry(uint32_t slot) const { return entries_[slot]; }
  // The state at a position depends on no more than this many bytes from it.
  std::size_t MaxKeyLength() const { return maxKeyLength_; }

 private:
  // The state after reading one more byte (A-Z read as a-z).
  State Step(State state, unsigned char byte) const;
  template <std::size_t N>
  void RunEqualLanes(const unsigned char* text, Lane* lanes) const;

  // Nodes in breadth-first order, children of a node in byte order and contiguous: the
  // children of n are nodes_[n].firstChild to nodes_[n + 1].firstChild - 1. What one step
  // reads of a node shares one record.
  struct Node {
    uint32_t firstChild;
    uint32_t fail;  // the longest proper suffix that is a node
    uint32_t slot;  // its winning key's entry, 0 for none
  };
  std::vector<Node> nodes_;      // one more than there are nodes, for the last one's end
  std::vector<uint8_t> label_;   // the byte on the edge into the node
  std::vector<uint64_t> entries_;
  // The first rowCount_ nodes carry a full row of transitions by byte class, failures
  // resolved, so that a step from them is one lookup and every chain of failure links
  // ends in one lookup there.
  uint8_t classOf_[256] = {};
  uint32_t classCount_ = 1;
  uint32_t rowCount_ = 0;
  std::vector<State> rows_;
  std::size_t maxKeyLength_ = 0;
};

}  // namespace tally
