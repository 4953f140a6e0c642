#include "tally/unvalued_letters.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "tally/integer_text.h"

namespace tally {

namespace {

// A trie under construction: children by byte.
struct BuildNode {
  std::map<unsigned char, std::size_t> children;
  bool endsKey = false;
};

}  // namespace

UnvaluedLetters::UnvaluedLetters(const RuleTable& table) {
  std::vector<BuildNode> build(1);
  for (const std::string& key : table.RuleKeys()) {
    if (key.empty()) continue;  // never matches
    std::size_t node = 0;
    for (char c : key) {
      // Keys match with A-Z folded, as the walk of TextValue reads them.
      const auto byte = static_cast<unsigned char>(LowerCaseByte(c));
      auto it = build[node].children.find(byte);
      if (it == build[node].children.end()) {
        build.emplace_back();
        it = build[node].children.emplace(byte, build.size() - 1).first;
      }
      node = it->second;
    }
    build[node].endsKey = true;
  }
  nodes_.resize(build.size());
  for (std::size_t i = 0; i < build.size(); ++i) {
    nodes_[i].endsKey = build[i].endsKey;
    nodes_[i].firstChild = static_cast<uint32_t>(edges_.size());
    nodes_[i].children = static_cast<uint16_t>(build[i].children.size());
    for (const auto& [byte, child] : build[i].children)
      edges_.push_back({byte, static_cast<uint32_t>(child)});
  }
  std::fill(std::begin(rootChildren_), std::end(rootChildren_), 0);
  for (const auto& [byte, child] : build[0].children) rootChildren_[byte] = static_cast<uint32_t>(child);
}

UnvaluedLetters::~UnvaluedLetters() = default;
UnvaluedLetters::UnvaluedLetters(UnvaluedLetters&&) noexcept = default;

std::size_t UnvaluedLetters::KeyLengthAt(const unsigned char* t, std::size_t n, std::size_t p) const {
  uint32_t node = rootChildren_[static_cast<unsigned char>(LowerCaseByte(static_cast<char>(t[p])))];
  std::size_t longest = 0;
  std::size_t q = p + 1;
  while (node != 0) {
    const Node& at = nodes_[node];
    if (at.endsKey) longest = q - p;
    if (q >= n || at.children == 0) break;
    const auto byte = static_cast<unsigned char>(LowerCaseByte(static_cast<char>(t[q])));
    const Edge* first = edges_.data() + at.firstChild;
    const Edge* last = first + at.children;
    const Edge* edge = std::lower_bound(first, last, byte, [](const Edge& e, unsigned char b) { return e.byte < b; });
    node = edge != last && edge->byte == byte ? edge->node : 0;
    ++q;
  }
  return longest;
}

template <typename Each>
void UnvaluedLetters::Walk(std::string_view text, TextEncoding encoding, Each&& each) const {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t walk = 0;     // where the walk looks for its next key
  std::size_t covered = 0;  // the end of the last key it took
  std::size_t i = 0;
  while (i < n) {
    char32_t c;
    std::size_t length = 1;
    if (encoding == TextEncoding::Windows1252) {
      c = Windows1252ToUnicode(t[i]);
    } else if (t[i] < 0x80) {
      c = t[i];
    } else {
      int32_t offset = static_cast<int32_t>(i);
      UChar32 decoded;
      U8_NEXT(t, offset, static_cast<int32_t>(std::min<std::size_t>(n, INT32_MAX)), decoded);
      length = static_cast<std::size_t>(offset) - i;
      c = decoded < 0 ? 0xFFFD : static_cast<char32_t>(decoded);
      if (decoded < 0) length = 1;
    }
    const std::size_t end = i + length;
    // The walk takes a key, or steps one byte, until it has passed this character.
    while (walk < end) {
      const std::size_t key = KeyLengthAt(t, n, walk);
      if (key > 0) {
        covered = walk + key;
        walk += key;
      } else {
        ++walk;
      }
    }
    if (covered <= i && c != 0xFFFD && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC))
      each(c);
    i = end;
  }
}

std::vector<LetterCount> UnvaluedLetters::Letters(std::string_view text, TextEncoding encoding) const {
  std::unordered_map<char32_t, std::size_t> counts;
  Walk(text, encoding, [&](char32_t c) { ++counts[c]; });
  std::vector<LetterCount> letters;
  letters.reserve(counts.size());
  for (const auto& [letter, count] : counts) letters.push_back({letter, count});
  std::sort(letters.begin(), letters.end(), [](const LetterCount& a, const LetterCount& b) {
    return a.count != b.count ? a.count > b.count : a.letter < b.letter;
  });
  return letters;
}

std::size_t UnvaluedLetters::Count(std::string_view text, TextEncoding encoding) const {
  std::size_t count = 0;
  Walk(text, encoding, [&](char32_t) { ++count; });
  return count;
}

}  // namespace tally
