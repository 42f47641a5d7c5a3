// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/codes/VerificationCode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "CodeTable.h"
#include "CodeText.h"
#include "CodeWords.h"
#include "MessageText.h"

#include <unicode/uchar.h>

namespace tolvane {

namespace codes {

namespace {

constexpr int kFar = 1 << 20;

std::uint8_t bit(Role role) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(role)); }

const CodeShape& shapeOf(ShapeKind kind) {
  for (const CodeShape& shape : codeShapes()) {
    if (shape.kind == kind) return shape;
  }
  return codeShapes().front();
}

struct Candidate {
  std::size_t firstToken;
  std::size_t lastToken;
  std::size_t begin;  // characters
  std::size_t end;
  ShapeKind kind;
  std::string value;
  bool year = false;
};

// The keyword groups whose distance to a candidate matters.
enum Group { CodeWords = 0, AnyCodeWord = 1, OtherNumber = 2, AccountNumber = 3 };
constexpr int kGroups = 4;

class Extractor {
 public:
  explicit Extractor(std::string_view utf8) : text_(utf8), words_(findCodeWords(text_)) { indexWords(); }

  std::optional<std::string> run() {
    collectCandidates();
    std::optional<std::pair<int, std::size_t>> best;
    const Candidate* chosen = nullptr;
    const Candidate* onlyClean = nullptr;
    int clean = 0;
    for (const Candidate& candidate : candidates_) {
      if (!fitsContext(candidate)) continue;
      const CodeShape& shape = shapeOf(candidate.kind);
      const bool lettersAndDigits = candidate.kind == ShapeKind::Alphanumeric || candidate.kind == ShapeKind::Letters;
      if (lettersAndDigits && promotion_) continue;  // a promotion code
      const Group group = lettersAndDigits ? CodeWords : AnyCodeWord;
      const int before = distanceBefore(group, candidate.firstToken);
      const int after = candidate.kind == ShapeKind::Letters ? kFar : distanceAfter(group, candidate.lastToken);
      const int near = std::min(before, after);
      const int other =
          std::min(distanceBefore(OtherNumber, candidate.firstToken), distanceAfter(OtherNumber, candidate.lastToken));
      if (other < kFar && other <= near) continue;  // the order, booking or tracking number is closer
      if (namesAccount(candidate, near)) continue;
      ++clean;
      onlyClean = &candidate;
      if (candidate.year && before > kYearDistance && after > kYearDistanceAfter) continue;
      if (near > shape.maxDistance) continue;
      const std::pair<int, std::size_t> rank{near, candidate.begin};
      if (!best || rank < *best) {
        best = rank;
        chosen = &candidate;
      }
    }
    if (chosen) return chosen->value;
    // A short message with a word that names a code and, in the same sentence, its one number
    // ("Il codice di sicurezza per il tuo account Glimmer è 318274"), however many words apart.
    if (clean == 1 && text_.size() <= static_cast<std::size_t>(kShortMessage) && !onlyClean->year &&
        onlyClean->kind != ShapeKind::Alphanumeric && onlyClean->kind != ShapeKind::Letters &&
        codeWordInSentence(*onlyClean)) {
      return onlyClean->value;
    }
    // A message of a few words without any keyword ("553900", "Quillo: 553900"): its one number,
    // when it has no other, of a typical code shape.
    const int ownNumbers =
        onlyClean ? numbersBefore_[onlyClean->lastToken + 1] - numbersBefore_[onlyClean->firstToken] : 0;
    const auto otherTokens =
        onlyClean ? text_.tokens().size() - (onlyClean->lastToken - onlyClean->firstToken + 1) : std::size_t{0};
    if (clean == 1 && !hasOtherNumberWord_ && otherTokens <= kAloneWords && !onlyClean->year &&
        numbersBefore_.back() == ownNumbers) {
      const CodeShape& shape = shapeOf(onlyClean->kind);
      const auto length = static_cast<int>(onlyClean->kind == ShapeKind::Digits ? onlyClean->value.size() : 0);
      if (shape.aloneMinLength > 0 && (onlyClean->kind != ShapeKind::Digits || length >= shape.aloneMinLength)) {
        return onlyClean->value;
      }
    }
    return std::nullopt;
  }

 private:
  // Token indices of the words, per group, and the roles that start or end at each character.
  void indexWords() {
    const auto& tokens = text_.tokens();
    const std::size_t n = tokens.size();
    keywordToken_.assign(n, false);
    wordLast_.assign(n, -1);
    startsAt_.assign(text_.size() + 2, 0);
    endsAt_.assign(text_.size() + 2, 0);
    std::array<std::vector<bool>, kGroups> starts, ends;
    for (auto& s : starts) s.assign(n, false);
    for (auto& e : ends) e.assign(n, false);
    for (const WordMatch& word : words_) {
      startsAt_[word.begin] |= bit(word.role);
      endsAt_[word.end] |= bit(word.role);
      promotion_ =
          promotion_ || word.role == Role::Promotion || (word.role == Role::Unit && text_.at(word.begin) == '%');
      const std::size_t first = text_.tokenAtOrAfter(word.begin);
      std::size_t last = text_.tokenAtOrAfter(word.end - 1);
      if (last >= n || tokens[last].begin > word.end - 1) {
        if (last == 0) continue;
        --last;
      }
      if (first > last || first >= n) continue;  // punctuation only, between tokens
      for (std::size_t t = first; t <= last; ++t) keywordToken_[t] = true;
      auto mark = [&](Group group) {
        starts[group][first] = true;
        ends[group][last] = true;
        wordLast_[first] = std::max(wordLast_[first], static_cast<int>(last));
      };
      if (word.role == Role::Code) mark(CodeWords);
      if (word.role == Role::Code || word.role == Role::Hint) mark(AnyCodeWord);
      if (word.role == Role::NotACode) mark(OtherNumber);
      if (word.role == Role::Account) mark(AccountNumber);
      hasOtherNumberWord_ = hasOtherNumberWord_ || word.role == Role::NotACode || word.role == Role::Account;
    }
    numbersBefore_.assign(n + 1, 0);
    for (std::size_t t = 0; t < n; ++t) {
      numbersBefore_[t + 1] = numbersBefore_[t] + (tokens[t].kind == TokenKind::Digits && !tokens[t].inLink ? 1 : 0);
    }
    for (int g = 0; g < kGroups; ++g) {
      lastEnd_[g].assign(n, -1);
      nextStart_[g].assign(n, -1);
      for (std::size_t t = 1; t < n; ++t)
        lastEnd_[g][t] = ends[g][t - 1] ? static_cast<int>(t - 1) : lastEnd_[g][t - 1];
      for (std::size_t t = n; t-- > 1;) nextStart_[g][t - 1] = starts[g][t] ? static_cast<int>(t) : nextStart_[g][t];
    }
  }

  // Numbers among tokens (from, to), both excluded.
  bool numberBetween(std::size_t from, std::size_t to) const {
    return to > from + 1 && numbersBefore_[to] - numbersBefore_[from + 1] > 0;
  }

  int distanceBefore(Group group, std::size_t token) const {
    const int k = lastEnd_[group][token];
    if (k < 0) return kFar;
    // A word that names another number ("order", "account") names the first number after it;
    // a number further on is not the one it names.
    if ((group == OtherNumber || group == AccountNumber) && numberBetween(static_cast<std::size_t>(k), token)) {
      return kFar;
    }
    const auto words = static_cast<int>(token) - k - 1;
    return words + 3 * (text_.sentenceEndsBefore(token) - text_.sentenceEndsBefore(static_cast<std::size_t>(k)));
  }

  int distanceAfter(Group group, std::size_t token) const {
    const int k = nextStart_[group][token];
    if (k < 0) return kFar;
    if ((group == OtherNumber || group == AccountNumber) &&
        (numberBetween(token, static_cast<std::size_t>(k)) || namesNumberAfter(static_cast<std::size_t>(k)))) {
      return kFar;
    }
    const auto words = k - static_cast<int>(token) - 1;
    return words + 1 + 3 * (text_.sentenceEndsBefore(static_cast<std::size_t>(k)) - text_.sentenceEndsBefore(token));
  }

  // Whether a word of role Code stands in the candidate's sentence, at most kSentenceReach words away.
  bool codeWordInSentence(const Candidate& candidate) const {
    const int before = lastEnd_[CodeWords][candidate.firstToken];
    if (before >= 0 && static_cast<int>(candidate.firstToken) - before <= kSentenceReach &&
        text_.sentenceEndsBefore(static_cast<std::size_t>(before)) == text_.sentenceEndsBefore(candidate.firstToken)) {
      return true;
    }
    const int after = nextStart_[CodeWords][candidate.lastToken];
    return after >= 0 && after - static_cast<int>(candidate.lastToken) <= kSentenceReach &&
           text_.sentenceEndsBefore(candidate.lastToken) == text_.sentenceEndsBefore(static_cast<std::size_t>(after));
  }

  // Whether the word starting at token k has a number or an identifier of its own right after it
  // ("(Ref: ABCD)", "order 55123"): then it names that one, not a number before it.
  bool namesNumberAfter(std::size_t k) const {
    const auto& tokens = text_.tokens();
    const std::size_t next = static_cast<std::size_t>(std::max(wordLast_[k], static_cast<int>(k))) + 1;
    if (next >= tokens.size()) return false;
    const Token& t = tokens[next];
    if (t.kind == TokenKind::Digits) return true;
    if (t.kind != TokenKind::Alnum || t.end - t.begin < 3) return false;
    for (std::size_t i = t.begin; i < t.end; ++i) {
      const char32_t c = text_.at(i);
      if (c >= 'a' && c <= 'z') return false;
    }
    return true;
  }

  // Whether an account, card or payment word names the candidate: it is next to it (at most one
  // word between), nearer than any keyword,
  // and the number is masked ("***7731", "•4421") or no word of role Code stands before it within
  // reach ("Code to confirm your payment: 358102" is a code).
  bool namesAccount(const Candidate& candidate, int near) const {
    const int before = distanceBefore(AccountNumber, candidate.firstToken);
    const int after = distanceAfter(AccountNumber, candidate.lastToken);
    const int account = std::min(before, after);
    if (account > kAccountReach || account > near) return false;
    if (after < before) return true;
    const char32_t previous = candidate.begin > 0 ? text_.at(candidate.begin - 1) : U' ';
    const bool masked =
        previous == '*' || previous == 0x2022 || previous == 0xB7 || previous == '.' || previous == 0x2026;
    return masked || distanceBefore(CodeWords, candidate.firstToken) > shapeOf(candidate.kind).maxDistance;
  }

  // A word of one of `roles` ends right before character `begin`, at most two spaces, colons or
  // hyphens away ("$ 1234", "ID: 1234", "№1234").
  bool wordRightBefore(std::size_t begin, std::uint8_t roles) const {
    std::size_t p = begin;
    for (int steps = 0;; ++steps) {
      if (endsAt_[p] & roles) return true;
      if (p == 0 || steps == 2) return false;
      const char32_t c = text_.at(p - 1);
      if (c != ' ' && c != ':' && c != '-') return false;
      --p;
    }
  }

  // A word of one of `roles` starts right after character `end`, at most one space away.
  bool wordRightAfter(std::size_t end, std::uint8_t roles) const {
    if (startsAt_[end] & roles) return true;
    return end < text_.size() && text_.at(end) == ' ' && (startsAt_[end + 1] & roles);
  }

  bool joined(char32_t c) const { return c == '-' || c == '_' || c == '\''; }

  // A short lower-case ending after an apostrophe ("771203'tür", "482913'ü"): the number's
  // inflection, as Turkish and other languages write it.
  bool suffixAfter(std::size_t end) const {
    const auto& tokens = text_.tokens();
    const std::size_t next = text_.tokenAtOrAfter(end + 1);
    if (end >= text_.size() || text_.at(end) != '\'' || next >= tokens.size() || tokens[next].begin != end + 1) {
      return false;
    }
    const Token& suffix = tokens[next];
    if (suffix.end - suffix.begin > 5) return false;
    for (std::size_t i = suffix.begin; i < suffix.end; ++i) {
      if (text_.classOf(i) == CharClass::Digit || !u_islower(static_cast<UChar32>(text_.at(i)))) return false;
    }
    return true;
  }

  // Whether the place of a candidate allows a code: not in a link, not a keyword itself, not
  // an amount, a quantity, a reference, a phone number, nor a piece of a longer identifier.
  bool fitsContext(const Candidate& candidate) const {
    const auto& tokens = text_.tokens();
    for (std::size_t t = candidate.firstToken; t <= candidate.lastToken; ++t) {
      if (tokens[t].inLink || keywordToken_[t]) return false;
    }
    if (wordRightBefore(candidate.begin, bit(Role::Currency) | bit(Role::Reference))) return false;
    if (wordRightAfter(candidate.end, bit(Role::Currency) | bit(Role::Unit))) return false;
    if (candidate.begin > 0 && text_.at(candidate.begin - 1) == '+') return false;
    const std::size_t gapBefore = candidate.begin - text_.gapBegin(candidate.firstToken);
    if (candidate.firstToken > 0 && gapBefore == 1 && joined(text_.at(candidate.begin - 1))) return false;
    const std::size_t gapAfter = text_.gapEnd(candidate.lastToken + 1) - candidate.end;
    if (candidate.lastToken + 1 < tokens.size() && gapAfter == 1 && joined(text_.at(candidate.end)) &&
        !suffixAfter(candidate.end)) {
      return false;
    }
    return true;
  }

  static bool isYear(std::string_view digits) {
    if (digits.size() != 4) return false;
    const int value = std::stoi(std::string(digits));
    return value >= kFirstYear && value <= kLastYear;
  }

  std::string digitsOf(std::size_t token) const {
    const Token& t = text_.tokens()[token];
    return text_.utf8(t.begin, t.end);
  }

  void addDigits(std::size_t token) {
    const Token& t = text_.tokens()[token];
    const std::string digits = digitsOf(token);
    const CodeShape& shape = shapeOf(ShapeKind::Digits);
    const auto length = static_cast<int>(digits.size());
    if (length < shape.minLength || length > shape.maxLength) return;
    candidates_.push_back({token, token, t.begin, t.end, ShapeKind::Digits, digits, isYear(digits)});
  }

  // Digits split by single separators: one number, a grouped code, a prefixed code, or nothing.
  void addDigitRun(std::size_t first, std::size_t last) {
    const auto& tokens = text_.tokens();
    bool spacesOnly = true;
    for (std::size_t t = first + 1; t <= last; ++t) {
      const char32_t separator = text_.at(tokens[t].begin - 1);
      if (separator != ' ' && separator != '-') return;  // a time, a date, an amount, a version
      spacesOnly = spacesOnly && separator == ' ';
    }
    if (first == last) {
      // "G-482913": a short capital prefix and a hyphen before the digits.
      if (first > 0) {
        const Token& prefix = tokens[first - 1];
        const std::size_t gap = tokens[first].begin - prefix.end;
        const std::size_t prefixLength = prefix.end - prefix.begin;
        bool capitals = prefix.kind == TokenKind::Alnum && prefixLength <= 3;
        for (std::size_t i = prefix.begin; i < prefix.end && capitals; ++i)
          capitals = text_.at(i) >= 'A' && text_.at(i) <= 'Z';
        const std::size_t prefixGap = prefix.begin - text_.gapBegin(first - 1);
        const bool prefixFree = first - 1 == 0 || prefixGap == 0 || !joined(text_.at(prefix.begin - 1));
        if (capitals && gap == 1 && text_.at(prefix.end) == '-' && prefixFree) {
          const std::string digits = digitsOf(first);
          const CodeShape& shape = shapeOf(ShapeKind::PrefixedDigits);
          const auto length = static_cast<int>(digits.size());
          if (length >= shape.minLength && length <= shape.maxLength) {
            candidates_.push_back(
                {first - 1, first, prefix.begin, tokens[first].end, ShapeKind::PrefixedDigits, digits});
          }
          return;
        }
      }
      addDigits(first);
      return;
    }
    std::string joinedDigits;
    bool equalGroups = true;
    bool hasYear = false;
    const std::size_t groupLength = tokens[first].end - tokens[first].begin;
    for (std::size_t t = first; t <= last; ++t) {
      const std::string digits = digitsOf(t);
      equalGroups = equalGroups && digits.size() == groupLength;
      hasYear = hasYear || isYear(digits);
      joinedDigits += digits;
    }
    const CodeShape& shape = shapeOf(ShapeKind::GroupedDigits);
    const auto total = static_cast<int>(joinedDigits.size());
    if (equalGroups && !hasYear && groupLength >= 2 && groupLength <= 4 && total >= shape.minLength &&
        total <= shape.maxLength) {
      candidates_.push_back(
          {first, last, tokens[first].begin, tokens[last].end, ShapeKind::GroupedDigits, joinedDigits});
      return;
    }
    // "482913 5 min": separate numbers side by side, each may be one; a long run is a phone or
    // card number and none of its parts is.
    if (spacesOnly && total <= shape.maxLength) {
      for (std::size_t t = first; t <= last; ++t) addDigits(t);
    }
  }

  // A run of digits glued to a word that follows it ("5913Valid", "139268Действителен"): two
  // lines joined into one. The digits may be a code; the whole never is. Gives the length of the
  // digits, or 0 when the token is not such a pair.
  std::size_t gluedDigits(const Token& t) const {
    std::size_t digits = 0;
    while (t.begin + digits < t.end && text_.classOf(t.begin + digits) == CharClass::Digit) ++digits;
    if (digits == 0 || t.begin + digits == t.end) return 0;
    bool lower = false;
    for (std::size_t i = t.begin + digits; i < t.end; ++i) {
      if (text_.classOf(i) == CharClass::Digit) return 0;
      lower = lower || u_islower(static_cast<UChar32>(text_.at(i)));
    }
    return lower ? digits : 0;
  }

  void addGlued(std::size_t token, std::size_t digits) {
    const Token& t = text_.tokens()[token];
    const CodeShape& shape = shapeOf(ShapeKind::Digits);
    const auto length = static_cast<int>(digits);
    if (length < shape.minLength || length > shape.maxLength) return;
    const std::string value = text_.utf8(t.begin, t.begin + digits);
    candidates_.push_back({token, token, t.begin, t.begin + digits, ShapeKind::Digits, value, isYear(value)});
  }

  void addLettersAndDigits(std::size_t token) {
    const Token& t = text_.tokens()[token];
    if (const std::size_t digits = gluedDigits(t)) {
      addGlued(token, digits);
      return;
    }
    if (t.kind != TokenKind::Alnum) return;
    const std::string value = text_.utf8(t.begin, t.end);
    bool digits = false, lower = false, upper = false;
    int transitions = 0;
    std::size_t leadingDigits = 0, leadingLetters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      const bool digit = c >= '0' && c <= '9';
      digits = digits || digit;
      lower = lower || (c >= 'a' && c <= 'z');
      upper = upper || (c >= 'A' && c <= 'Z');
      if (i > 0 && digit != (value[i - 1] >= '0' && value[i - 1] <= '9')) ++transitions;
      if (digit && leadingDigits == i) ++leadingDigits;
      if (!digit && leadingLetters == i) ++leadingLetters;
    }
    const auto length = static_cast<int>(value.size());
    if (!digits) {
      const CodeShape& shape = shapeOf(ShapeKind::Letters);
      if (!lower && length >= shape.minLength && length <= shape.maxLength) {
        candidates_.push_back({token, token, t.begin, t.end, ShapeKind::Letters, value});
      }
      return;
    }
    // "10min", "128GB": a quantity with its unit.
    if (transitions == 1 && leadingDigits > 0 && leadingDigits <= 3) return;
    // "WINTER20", "SAVE2024": a word and a number, the shape of a promotion, never of a code.
    if (transitions == 1 && leadingLetters >= 4 && value.size() - leadingLetters <= 4) return;
    const CodeShape& shape = shapeOf(ShapeKind::Alphanumeric);
    if (length >= shape.minLength && length <= shape.maxLength) {
      candidates_.push_back({token, token, t.begin, t.end, ShapeKind::Alphanumeric, value});
    }
  }

  // "Q8W-2ZT", "AB12-CD34-EF56": two or three groups of capitals and digits of one length, split
  // by single hyphens, with a letter and a digit among them: one code, returned without the
  // hyphens. Gives the last token of the groups, or `first` when there are none.
  std::size_t addHyphenGroups(std::size_t first) {
    const auto& tokens = text_.tokens();
    auto group = [&](std::size_t t) {
      const Token& token = tokens[t];
      if (token.kind != TokenKind::Alnum && token.kind != TokenKind::Digits) return false;
      for (std::size_t i = token.begin; i < token.end; ++i) {
        const char32_t c = text_.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
      }
      return true;
    };
    const std::size_t length = tokens[first].end - tokens[first].begin;
    if (length < 3 || length > 5 || !group(first)) return first;
    std::size_t last = first;
    while (last + 1 < tokens.size() && last - first < 2 && tokens[last + 1].begin == tokens[last].end + 1 &&
           text_.at(tokens[last].end) == '-' && tokens[last + 1].end - tokens[last + 1].begin == length &&
           group(last + 1)) {
      ++last;
    }
    if (last == first) return first;
    // Part of a longer chain, or glued to something before or after: an identifier.
    const std::size_t before = text_.gapBegin(first);
    if (tokens[first].begin - before == 1 && first > 0 && joined(text_.at(before))) return first;
    const std::size_t after = text_.gapEnd(last + 1);
    if (after - tokens[last].end == 1 && last + 1 < tokens.size() && text_.at(tokens[last].end) == '-') return first;
    std::string value;
    bool letters = false, digits = false;
    for (std::size_t t = first; t <= last; ++t) {
      for (std::size_t i = tokens[t].begin; i < tokens[t].end; ++i) {
        const char32_t c = text_.at(i);
        (c >= '0' && c <= '9' ? digits : letters) = true;
        value += static_cast<char>(c);
      }
    }
    if (!letters || !digits) return first;
    candidates_.push_back({first, last, tokens[first].begin, tokens[last].end, ShapeKind::Alphanumeric, value});
    return last;
  }

  void collectCandidates() {
    const auto& tokens = text_.tokens();
    for (std::size_t t = 0; t < tokens.size();) {
      if (const std::size_t last = addHyphenGroups(t); last != t) {
        t = last + 1;
        continue;
      }
      if (tokens[t].kind == TokenKind::Alnum || tokens[t].kind == TokenKind::Word) {
        addLettersAndDigits(t);
        ++t;
        continue;
      }
      if (tokens[t].kind != TokenKind::Digits) {
        ++t;
        continue;
      }
      std::size_t last = t;
      while (last + 1 < tokens.size() && tokens[last + 1].kind == TokenKind::Digits &&
             tokens[last + 1].begin - tokens[last].end == 1 && isRunSeparator(text_.at(tokens[last].end))) {
        ++last;
      }
      addDigitRun(t, last);
      t = last + 1;
    }
  }

  static bool isRunSeparator(char32_t c) {
    return c == ' ' || c == '-' || c == '.' || c == ',' || c == ':' || c == '/';
  }

  CodeText text_;
  std::vector<WordMatch> words_;
  std::vector<bool> keywordToken_;
  std::vector<std::uint8_t> startsAt_;
  std::vector<std::uint8_t> endsAt_;
  std::array<std::vector<int>, kGroups> lastEnd_;
  std::array<std::vector<int>, kGroups> nextStart_;
  std::vector<int> numbersBefore_;
  std::vector<int> wordLast_;
  bool hasOtherNumberWord_ = false;
  bool promotion_ = false;  // a word of an advertisement, or a percentage
  std::vector<Candidate> candidates_;
};

}  // namespace

}  // namespace codes

using codes::boundedPrefix;

std::optional<std::string> verificationCode(std::string_view text) {
  return codes::Extractor(boundedPrefix(text, kCodeTextBytes)).run();
}

std::optional<std::string> verificationCode(const SmsData& sms) {
  if (sms.pageCode) return *sms.pageCode;
  return verificationCode(sms.text);
}

std::optional<std::string> verificationCode(const EmailsData::EmailData& mail) {
  return verificationCode(std::string(boundedPrefix(mail.subject, kCodeTextBytes)) + "\n" + codes::mailBodyText(mail));
}

}  // namespace tolvane
