#pragma once
// A rule table compiled into a byte trie, so that valuation costs the same per byte
// however many rules there are.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class RuleMatcher {
 public:
  RuleMatcher();
  // keys and values in match order; the first of equal keys wins, empty keys never match.
  RuleMatcher(const std::vector<std::string>& keys, const std::vector<std::string>& values);

  // Fails with "'%s' is not a valid integer value" when a key whose value text does not
  // conform is matched.
  int32_t Value(std::string_view text) const;

 private:
  // Per node: the value and length of the winning key among all keys on the path from the
  // root to it (the one first in the table), so a walk needs no comparison per step.
  struct NodeInfo {
    int32_t value = 0;  // or the index into failingTexts_ when kFails is set
    uint32_t bits = 0;  // key length | kHasChildren | kFails
  };
  static constexpr uint32_t kLengthMask = 0x3FFFFFFF;
  static constexpr uint32_t kHasChildren = 0x40000000;
  static constexpr uint32_t kFails = 0x80000000;

  // A match at one position packed in 64 bits: low half the value (or the failing index),
  // high half the advance (1 when nothing matches, then the value is 0) and flags.
  static constexpr uint64_t kEntryFails = uint64_t{kFails} << 32;
  static constexpr uint64_t kEntryContinue = uint64_t{kHasChildren} << 32;
  static uint64_t Entry(const NodeInfo& info);
  uint64_t WalkFrom(uint32_t node, const unsigned char* t, std::size_t n, std::size_t q) const;
  uint64_t EntryAt(const unsigned char* t, std::size_t n, std::size_t p) const;
  void BuildGrams();
  int32_t ValueByGrams(std::string_view text) const;
  [[noreturn]] void FailAt(int32_t failing) const;

  // Bytes that occur in any key get a class of their own; all others share class 0,
  // which never leads anywhere. A-Z share the class of a-z.
  uint8_t byteClass_[256] = {};  // at most 231 classes: A-Z never occur
  uint32_t classCount_ = 1;
  uint32_t first_[256] = {};        // byte -> node of the one-byte path, 0 = none
  std::vector<uint32_t> next_;      // node * classCount_ + class -> node, 0 = none;
                                    // rows exist only for nodes with children
  std::vector<NodeInfo> info_;
  std::vector<std::string> failingTexts_;
  // The walk over the first gramDepth_ bytes of every position, precomputed for every
  // tuple of byte classes; kEntryContinue marks tuples whose node goes deeper. A tuple's
  // index packs its classes in gramBits_ bits each, so the next position's index is the
  // last one shifted by one class.
  uint32_t gramDepth_ = 0;
  uint32_t gramBits_ = 0;
  std::vector<uint64_t> gram_;
  std::vector<uint32_t> gramNode_;
  // Keys of one byte only: a flat table indexed by the raw byte.
  bool singleBytesOnly_ = true;
  int32_t singleValue_[256] = {};
  bool singleFails_ = false;
};

}  // namespace tally
