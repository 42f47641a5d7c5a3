// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "CodeWords.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

#include <unicode/utf8.h>

namespace tolvane::codes {

namespace {

// The table's words, case-folded, in a trie keyed by (node, character).
class WordTrie {
 public:
  struct Ending {
    Role role;
    Bound bound;
  };

  WordTrie() {
    nodes_.emplace_back();
    for (const CodeWord& word : codeWords()) add(word);
  }

  // Never destroyed: scans run on worker threads, which may still be at work while the process
  // runs its static destructors.
  static const WordTrie& instance() {
    static const auto* trie = new WordTrie();
    return *trie;
  }

  // The child of `node` along `c`, or -1.
  int next(int node, char32_t c) const {
    const auto it = edges_.find(key(node, c));
    return it == edges_.end() ? -1 : it->second;
  }
  const std::optional<Ending>& ending(int node) const { return nodes_[static_cast<std::size_t>(node)]; }

 private:
  static std::uint64_t key(int node, char32_t c) { return (static_cast<std::uint64_t>(node) << 32) | c; }

  void add(const CodeWord& word) {
    int node = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(word.text.data());
    const auto length = static_cast<int32_t>(word.text.size());
    for (int32_t i = 0; i < length;) {
      UChar32 c;
      U8_NEXT(bytes, i, length, c);
      const char32_t folded = foldForMatching(static_cast<char32_t>(c));
      auto [it, added] = edges_.try_emplace(key(node, folded), static_cast<int>(nodes_.size()));
      if (added) nodes_.emplace_back();
      node = it->second;
    }
    // A word listed twice keeps its first role.
    if (!nodes_[static_cast<std::size_t>(node)]) nodes_[static_cast<std::size_t>(node)] = Ending{word.role, word.bound};
  }

  std::vector<std::optional<Ending>> nodes_;
  std::unordered_map<std::uint64_t, int> edges_;
};

// Whether characters i and j (neighbours) belong to one word: letters and digits of spaced
// scripts together, or ideographs together.
bool oneWord(const CodeText& text, std::size_t i, std::size_t j) {
  if (!text.isWordChar(i) || !text.isWordChar(j)) return false;
  return (text.classOf(i) == CharClass::Ideograph) == (text.classOf(j) == CharClass::Ideograph);
}

}  // namespace

std::vector<WordMatch> findCodeWords(const CodeText& text) {
  const WordTrie& trie = WordTrie::instance();
  std::vector<WordMatch> matches;
  std::size_t coveredUntil = 0;  // end of the farthest match so far
  for (std::size_t begin = 0; begin < text.size(); ++begin) {
    if (text.inLink(begin)) continue;
    const bool atWordStart = begin == 0 || !oneWord(text, begin - 1, begin);
    std::optional<WordMatch> longest;
    int node = 0;
    for (std::size_t i = begin; i < text.size() && !text.inLink(i); ++i) {
      node = trie.next(node, text.folded(i));
      if (node < 0) break;
      const auto& ending = trie.ending(node);
      if (!ending) continue;
      const bool atWordEnd = !oneWord(text, i, i + 1);
      const bool fits = ending->bound == Bound::Anywhere || (ending->bound == Bound::Start && atWordStart) ||
                        (ending->bound == Bound::Whole && atWordStart && atWordEnd);
      if (fits) longest = WordMatch{begin, i + 1, ending->role};
    }
    if (!longest || longest->end <= coveredUntil) continue;
    coveredUntil = longest->end;
    matches.push_back(*longest);
  }
  return matches;
}

}  // namespace tolvane::codes
