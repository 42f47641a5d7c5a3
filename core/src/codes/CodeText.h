// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A message cut into the pieces the code extractor reasons about: its characters, normalised
// (full-width forms to ASCII, decimal digits of every script to ASCII digits, every space to ' ',
// dashes to '-', the punctuation of other scripts to its ASCII kin; joiners, soft hyphens and
// Arabic vowel marks dropped) and folded for matching, and its tokens. One pass over the text;
// every index below is a character (code point) index.
namespace tolvane::codes {

// A character as words are compared: case-folded, accents of Latin, Greek and Cyrillic letters
// dropped ("Código" and "codigo", "ΚΩΔΙΚΌΣ" and "κωδικος" compare equal), the dotted and dotless
// i as "i", and the Arabic letters that Persian and Urdu write differently as one.
char32_t foldForMatching(char32_t c);

enum class CharClass {
  Digit,        // ASCII 0-9 (full-width digits included)
  AsciiLetter,  // A-Z, a-z
  Letter,       // any other letter or mark of a script written with spaces
  Ideograph,    // Han, kana, Hangul: scripts written without spaces
  Other,        // spaces, punctuation, symbols
};

enum class TokenKind {
  Digits,      // ASCII digits only
  Alnum,       // ASCII letters, maybe with digits
  Word,        // a word with a letter beyond ASCII
  Ideographs,  // a run of ideographs or kana
};

struct Token {
  std::size_t begin;
  std::size_t end;
  TokenKind kind;
  bool inLink = false;  // inside a link or a mail address, or glued to one by '/', '=', '@', ...
};

class CodeText {
 public:
  explicit CodeText(std::string_view utf8);

  std::size_t size() const { return chars_.size(); }
  char32_t at(std::size_t i) const { return chars_[i]; }
  char32_t folded(std::size_t i) const { return folded_[i]; }
  CharClass classOf(std::size_t i) const { return classes_[i]; }
  bool inLink(std::size_t i) const { return inLink_[i]; }
  // A letter or digit of any script: what words are made of.
  bool isWordChar(std::size_t i) const { return i < size() && classes_[i] != CharClass::Other; }

  const std::vector<Token>& tokens() const { return tokens_; }
  // Characters between token t-1 (or the start) and token t; for t == tokens().size(), those after
  // the last token.
  std::size_t gapBegin(std::size_t t) const { return t == 0 ? 0 : tokens_[t - 1].end; }
  std::size_t gapEnd(std::size_t t) const { return t < tokens_.size() ? tokens_[t].begin : size(); }
  // The token holding character i, or the next one after it (tokens().size() when none).
  std::size_t tokenAtOrAfter(std::size_t i) const { return i < size() ? tokenAtOrAfter_[i] : tokens_.size(); }
  // Sentence ends among the gaps before tokens 1..t.
  int sentenceEndsBefore(std::size_t t) const { return sentenceEnds_[t]; }

  // The characters [begin, end) as UTF-8.
  std::string utf8(std::size_t begin, std::size_t end) const;

 private:
  // Whether character i, in the gap before the character `next`, ends a sentence.
  bool endsSentence(std::size_t i, std::size_t next) const;
  void markLinks();
  void cutTokens();

  std::vector<char32_t> chars_;
  std::vector<char32_t> folded_;
  std::vector<CharClass> classes_;
  std::vector<bool> inLink_;
  std::vector<Token> tokens_;
  std::vector<std::size_t> tokenAtOrAfter_;
  std::vector<int> sentenceEnds_;
};

}  // namespace tolvane::codes
