// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "CodeText.h"

#include <array>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include "tolvane/platform/Utf8.h"

namespace tolvane::codes {

namespace {

constexpr char32_t kDropped = 0xFFFFFFFF;

// Characters that carry nothing a word or a number is made of: joiners, the soft hyphen, the
// word joiner, the byte-order mark, the Arabic elongation and the Arabic vowel marks.
bool isDropped(UChar32 c) {
  return c == 0x200C || c == 0x200D || c == 0xAD || c == 0x2060 || c == 0xFEFF || c == 0x640 ||
         (c >= 0x64B && c <= 0x65F) || c == 0x670;
}

char32_t normalised(UChar32 c) {
  if (c < 0) return 0xFFFD;
  if (c >= '0' && c <= '9') return static_cast<char32_t>(c);
  if (isDropped(c)) return kDropped;
  // Decimal digits of every script ("۵۲۸۱۹۴", "४८२९१३", "５５１９") are the ASCII digits.
  if (c > 0x7F && u_charType(c) == U_DECIMAL_DIGIT_NUMBER) return static_cast<char32_t>('0' + u_charDigitValue(c));
  // Full-width ASCII, but for the comma and the full stop: between numbers in an East Asian
  // text they end a clause, and never separate thousands or decimals.
  if (c >= 0xFF01 && c <= 0xFF5E && c != 0xFF0C && c != 0xFF0E) return static_cast<char32_t>(c - 0xFEE0);
  if (c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x85) return '\n';
  if (c == '\n' || c == '\t') return c == '\t' ? U' ' : U'\n';
  if (c >= 0x2010 && c <= 0x2015) return '-';
  if (c == 0x2212) return '-';
  if (c == 0x2019 || c == 0x2018 || c == 0x2BC) return '\'';
  switch (c) {
    case 0x66B:   // Arabic decimal separator
    case 0x6D4:   // Arabic full stop
    case 0x964:   // danda
    case 0x965:   // double danda
    case 0x1362:  // Ethiopic full stop
    case 0x104B:  // Myanmar section mark
    case 0x589:   // Armenian full stop
      return '.';
    case 0x66C:   // Arabic thousands separator
    case 0x60C:   // Arabic comma
    case 0x1363:  // Ethiopic comma
      return ',';
    case 0x61B:  // Arabic semicolon
    case 0x37E:  // Greek question mark
    case 0x387:  // Greek ano teleia
      return ';';
    case 0x61F:  // Arabic question mark
      return '?';
    case 0x1361:  // Ethiopic wordspace
    case 0x200B:  // zero width space, a word break in Thai and Khmer
      return ' ';
    default:
      break;
  }
  if (u_isUWhiteSpace(c)) return ' ';
  return static_cast<char32_t>(c);
}

// The first character of the canonical decomposition of the letters of the accented ranges:
// the letter without its accents. Built once.
constexpr char32_t kAccentedFirst = 0xC0;
constexpr char32_t kAccentedLast = 0x1FFF;
bool accentedRange(char32_t c) {
  return (c >= 0xC0 && c <= 0x24F) || (c >= 0x370 && c <= 0x4FF) || (c >= 0x1E00 && c <= 0x1FFF);
}

const std::array<char32_t, kAccentedLast - kAccentedFirst + 1>& baseLetters() {
  static const auto* table = [] {
    auto* out = new std::array<char32_t, kAccentedLast - kAccentedFirst + 1>();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    for (char32_t c = kAccentedFirst; c <= kAccentedLast; ++c) {
      char32_t base = c;
      icu::UnicodeString decomposition;
      if (U_SUCCESS(status) && accentedRange(c) && nfd->getDecomposition(static_cast<UChar32>(c), decomposition) &&
          decomposition.length() > 0) {
        base = static_cast<char32_t>(decomposition.char32At(0));
      }
      (*out)[c - kAccentedFirst] = base;
    }
    return out;
  }();
  return *table;
}

CharClass classify(char32_t c) {
  if (c >= '0' && c <= '9') return CharClass::Digit;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CharClass::AsciiLetter;
  if (c < 0x80) return CharClass::Other;
  // The prolonged sound mark and the iteration mark belong to the words around them.
  if (c == 0x30FC || c == 0xFF70 || c == 0x3005) return CharClass::Ideograph;
  const int8_t type = u_charType(static_cast<UChar32>(c));
  const bool letter = u_isalpha(static_cast<UChar32>(c)) || type == U_NON_SPACING_MARK ||
                      type == U_COMBINING_SPACING_MARK || type == U_DECIMAL_DIGIT_NUMBER;
  if (!letter) return CharClass::Other;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  if (U_SUCCESS(status) &&
      (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL ||
       script == USCRIPT_THAI || script == USCRIPT_LAO || script == USCRIPT_KHMER || script == USCRIPT_MYANMAR)) {
    return CharClass::Ideograph;
  }
  return CharClass::Letter;
}

}  // namespace

char32_t foldForMatching(char32_t c) {
  auto folded = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  if (folded >= kAccentedFirst && folded <= kAccentedLast && accentedRange(folded)) {
    folded = static_cast<char32_t>(
        u_foldCase(static_cast<UChar32>(baseLetters()[folded - kAccentedFirst]), U_FOLD_CASE_DEFAULT));
  }
  switch (folded) {
    case 0x130:  // İ
    case 0x131:  // ı
      return 'i';
    case 0x3C2:  // final sigma
      return 0x3C3;
    case 0x643:  // Arabic kaf
      return 0x6A9;
    case 0x64A:  // Arabic yeh
    case 0x649:  // alef maksura
      return 0x6CC;
    case 0x623:  // alef with hamza above
    case 0x625:  // alef with hamza below
    case 0x622:  // alef with madda
      return 0x627;
    case 0x629:  // teh marbuta
    case 0x6C1:  // heh goal
      return 0x647;
    default:
      return folded;
  }
}

namespace {

bool isSentenceEnd(char32_t c) {
  return c == '.' || c == '!' || c == '?' || c == '\n' || c == ';' || c == 0x3002 || c == 0xFF0E || c == 0xFF61;
}

// Characters a link may hold; a link ends at the first other one.
bool isLinkChar(char32_t c) {
  if (c >= 0x80 || c <= ' ') return false;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%':
      return true;
    default:
      return false;
  }
}

bool isMailChar(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '%' || c == '+' || c == '-';
}

// Characters that glue a token into a link, a path, a query or an address.
bool isGlue(char32_t c) {
  return c == '/' || c == '=' || c == '?' || c == '&' || c == '@' || c == '_' || c == '\\' || c == '%';
}

}  // namespace

CodeText::CodeText(std::string_view utf8) {
  chars_.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size() > INT32_MAX ? INT32_MAX : utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    const char32_t n = normalised(c);
    if (n != kDropped) chars_.push_back(n);
  }
  folded_.reserve(chars_.size());
  classes_.reserve(chars_.size());
  for (char32_t c : chars_) {
    folded_.push_back(foldForMatching(c));
    classes_.push_back(classify(c));
  }
  markLinks();
  cutTokens();
}

void CodeText::markLinks() {
  inLink_.assign(chars_.size(), false);
  auto startsWith = [this](std::size_t i, std::u32string_view prefix) {
    if (i + prefix.size() > folded_.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
      if (folded_[i + k] != prefix[k]) return false;
    }
    return true;
  };
  // Links: from "http://", "https://" or "www." to the first character a link cannot hold.
  for (std::size_t i = 0; i < chars_.size();) {
    const bool atWordStart = i == 0 || !isWordChar(i - 1);
    if (atWordStart && (startsWith(i, U"http://") || startsWith(i, U"https://") || startsWith(i, U"www."))) {
      std::size_t end = i;
      while (end < chars_.size() && isLinkChar(chars_[end])) inLink_[end++] = true;
      i = end;
    } else {
      ++i;
    }
  }
  // Mail addresses: the characters around each '@'. Neither side crosses another '@', so every
  // character is looked at at most twice.
  for (std::size_t at = 0; at < chars_.size(); ++at) {
    if (chars_[at] != '@') continue;
    inLink_[at] = true;
    for (std::size_t i = at; i > 0 && isMailChar(chars_[i - 1]); --i) inLink_[i - 1] = true;
    for (std::size_t i = at + 1; i < chars_.size() && isMailChar(chars_[i]); ++i) inLink_[i] = true;
  }
}

void CodeText::cutTokens() {
  tokenAtOrAfter_.assign(chars_.size(), 0);
  for (std::size_t i = 0; i < chars_.size();) {
    if (classes_[i] == CharClass::Other) {
      ++i;
      continue;
    }
    const bool ideographs = classes_[i] == CharClass::Ideograph;
    Token token{i, i, TokenKind::Digits};
    bool letters = false;
    bool beyondAscii = false;
    while (i < chars_.size() && classes_[i] != CharClass::Other &&
           (classes_[i] == CharClass::Ideograph) == ideographs) {
      letters = letters || classes_[i] != CharClass::Digit;
      beyondAscii = beyondAscii || classes_[i] == CharClass::Letter;
      ++i;
    }
    token.end = i;
    token.kind = ideographs    ? TokenKind::Ideographs
                 : beyondAscii ? TokenKind::Word
                 : letters     ? TokenKind::Alnum
                               : TokenKind::Digits;
    tokens_.push_back(token);
  }
  // Which token each character belongs to or precedes; glued and linked tokens; sentence ends.
  sentenceEnds_.assign(tokens_.size() + 1, 0);
  std::size_t next = 0;
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    while (next < tokens_.size() && tokens_[next].end <= i) ++next;
    tokenAtOrAfter_[i] = next;
  }
  for (std::size_t t = 0; t < tokens_.size(); ++t) {
    Token& token = tokens_[t];
    for (std::size_t i = token.begin; i < token.end && !token.inLink; ++i) token.inLink = inLink_[i];
    const std::size_t before = gapBegin(t), after = gapEnd(t + 1);
    const bool gluedBefore = token.begin > before && isGlue(chars_[token.begin - 1]);
    const bool gluedAfter = token.end < after && isGlue(chars_[token.end]);
    // "acme.com", "x.test/v": a single dot between two ASCII names joins them into a host name.
    const bool dottedBefore =
        t > 0 && token.begin - before == 1 && chars_[before] == '.' && tokens_[t - 1].kind == TokenKind::Alnum;
    const bool dottedAfter = t + 1 < tokens_.size() && after - token.end == 1 && chars_[token.end] == '.' &&
                             tokens_[t + 1].kind == TokenKind::Alnum;
    if (gluedBefore || gluedAfter || dottedBefore || dottedAfter) token.inLink = true;
    if (t > 0) {
      bool end = false;
      for (std::size_t i = before; i < token.begin && !end; ++i) end = endsSentence(i, token.begin);
      sentenceEnds_[t] = sentenceEnds_[t - 1] + (end ? 1 : 0);
    }
  }
  if (!tokens_.empty()) sentenceEnds_[tokens_.size()] = sentenceEnds_[tokens_.size() - 1];
}

bool CodeText::endsSentence(std::size_t i, std::size_t next) const {
  if (!isSentenceEnd(chars_[i])) return false;
  if (chars_[i] != '.') return true;
  // After an initial ("M. Weber"): a single letter.
  if (i >= 1 && classes_[i - 1] != CharClass::Other && classes_[i - 1] != CharClass::Digit &&
      (i < 2 || classes_[i - 2] == CharClass::Other)) {
    return false;
  }
  // The full stop of an abbreviation ("10 Min.):", "Nr. 5", "z.B. der") is followed by a closing
  // bracket, a colon or a comma, or, after spaces, by a lower-case word or a number.
  std::size_t j = i + 1;
  while (j < next && chars_[j] == ' ') ++j;
  if (j < next) return !(chars_[j] == ')' || chars_[j] == ']' || chars_[j] == ':' || chars_[j] == ',');
  return !(j < chars_.size() && (classes_[j] == CharClass::Digit || u_islower(static_cast<UChar32>(chars_[j]))));
}

std::string CodeText::utf8(std::size_t begin, std::size_t end) const {
  std::string out;
  for (std::size_t i = begin; i < end && i < chars_.size(); ++i) platform::appendUtf8(out, chars_[i]);
  return out;
}

}  // namespace tolvane::codes
