// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/codes/ServiceName.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include "CodeText.h"
#include "CodeWords.h"
#include "MessageText.h"
#include "tolvane/codes/VerificationCode.h"
#include "tolvane/sources/MessageIdentity.h"

namespace tolvane {

namespace {

using codes::CodeText;
using codes::Role;
using codes::Token;
using codes::TokenKind;

// A name is a few words: longer runs are sentences.
constexpr std::size_t kLongestName = 40;  // characters
constexpr std::size_t kMostWords = 4;

// Words that stand where a name may stand but name no service: senders of every kind of message
// ("INFO", "Notice"), salutations and labels ("Dear", "Important"), and the polite pronouns that
// are written capitalised inside a sentence ("Sie", "Ihr"). Compared case-folded. The words of
// the code table (code, verify, OTP...) are never names either.
constexpr std::u32string_view kNotNames[] = {
    U"info",         U"information", U"sms",        U"text",     U"message",   U"messages", U"notice",  U"notify",
    U"notification", U"alert",       U"alerts",     U"service",  U"services",  U"system",   U"noreply", U"no-reply",
    U"donotreply",   U"auth",        U"security",   U"unknown",  U"web",       U"app",      U"online",  U"android",
    U"ios",          U"warning",     U"important",  U"reminder", U"attention", U"note",     U"dear",    U"hello",
    U"hi",           U"team",        U"support",    U"admin",    U"customer",  U"user",     U"client",  U"sie",
    U"ihr",          U"ihre",        U"ihren",      U"ihrem",    U"ihres",     U"ihnen",    U"du",      U"dein",
    U"deine",        U"deinen",      U"vous",       U"votre",    U"usted",     U"ad",       U"promo",   U"sender",
    U"mailer",       U"daemon",      U"postmaster", U"mail",     U"email",     U"e-mail",   U"re",      U"fw",
    U"fwd",          U"aw",          U"wg",         U"sv",       U"tr",        U"anda",     U"lei",
};

bool isNotAName(std::u32string_view folded) {
  return std::find(std::begin(kNotNames), std::end(kNotNames), folded) != std::end(kNotNames);
}

bool isLatinLetter(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  return u_isalpha(static_cast<UChar32>(c)) && uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_LATIN;
}

// The message cut into tokens, with what tells a name from other words.
class NameFinder {
 public:
  explicit NameFinder(std::string_view utf8) : text_(utf8) {
    const auto matches = codes::findCodeWords(text_);
    tableWord_.assign(text_.tokens().size(), false);
    keyword_.assign(text_.tokens().size(), false);
    for (const auto& match : matches) {
      // Every token the table word touches is a table word; a code or hint word is a keyword.
      for (std::size_t t = text_.tokenAtOrAfter(match.begin);
           t < text_.tokens().size() && text_.tokens()[t].begin < match.end; ++t) {
        tableWord_[t] = true;
        if (match.role == Role::Code || match.role == Role::Hint) keyword_[t] = true;
      }
    }
    // A text of another script, where a word in Latin letters stands out as a name whatever its
    // case: one whose letters are not nearly all Latin.
    std::size_t latin = 0, other = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_.classOf(i) == codes::CharClass::Digit || text_.classOf(i) == codes::CharClass::Other) continue;
      ++(isLatinLetter(text_.at(i)) ? latin : other);
    }
    latinText_ = other * 4 < latin;
  }

  std::optional<std::string> find() {
    if (auto name = bracketed()) return name;
    if (auto name = label()) return name;
    return nearKeyword();
  }

  // The whole text as a sender's name: a few words, one with a letter, none a table word. The
  // generic words around it go ("Fernway Team", "LoopChat Security" are Fernway and LoopChat).
  std::optional<std::string> whole() {
    const auto& tokens = text_.tokens();
    if (tokens.empty() || tokens.size() > kMostWords || text_.size() > kLongestName) return std::nullopt;
    std::size_t first = 0, last = tokens.size();
    while (first < last && isNotAName(folded(first))) ++first;
    while (last > first && isNotAName(folded(last - 1))) --last;
    if (first == last) return std::nullopt;
    bool letter = false;
    for (std::size_t t = first; t < last; ++t) {
      if (tableWord_[t] || tokens[t].inLink || isNotAName(folded(t))) return std::nullopt;
      letter = letter || tokens[t].kind != TokenKind::Digits;
    }
    if (!letter) return std::nullopt;
    return span(first, last - 1);
  }

 private:
  std::u32string folded(std::size_t t) const {
    std::u32string out;
    for (std::size_t i = text_.tokens()[t].begin; i < text_.tokens()[t].end; ++i) out += text_.folded(i);
    return out;
  }

  bool sentenceStart(std::size_t t) const {
    return t == 0 || text_.sentenceEndsBefore(t) > text_.sentenceEndsBefore(t - 1);
  }

  // Whether token t may be (part of) a name: a word of Latin letters written as names are (a
  // capital inside a sentence; at its start only mixed or all capitals, since every first word
  // has one), or any Latin word in a text of another script. Never a table word, a word of
  // kNotNames, a single letter, a link or the code itself.
  bool nameWord(std::size_t t, const std::optional<std::string>& code) const {
    const Token& token = text_.tokens()[t];
    if (tableWord_[t] || token.inLink || token.kind == TokenKind::Digits || token.kind == TokenKind::Ideographs) {
      return false;
    }
    std::size_t letters = 0, upper = 0, lowerAfterUpper = 0;
    bool firstUpper = false, latin = true;
    for (std::size_t i = token.begin; i < token.end; ++i) {
      const auto c = static_cast<UChar32>(text_.at(i));
      if (!u_isalpha(c)) continue;
      if (!isLatinLetter(text_.at(i))) latin = false;
      if (u_isupper(c)) {
        if (letters == 0) firstUpper = true;
        ++upper;
      } else if (upper > 0) {
        ++lowerAfterUpper;
      }
      ++letters;
    }
    if (!latin || letters < 2 || isNotAName(folded(t))) return false;
    if (code && text_.utf8(token.begin, token.end) == *code) return false;
    if (!latinText_) return true;
    const bool allCaps = upper == letters;
    const bool mixed = upper > 0 && !allCaps && (!firstUpper || upper > 1);
    if (sentenceStart(t)) return mixed || (allCaps && letters >= 3);
    return firstUpper || mixed;
  }

  // Tokens first..last as written, with the gaps between them made single spaces.
  std::string span(std::size_t first, std::size_t last) const {
    const auto& tokens = text_.tokens();
    return normalisedWhitespace(text_.utf8(tokens[first].begin, tokens[last].end));
  }

  // A name of up to kMostWords name words ending at `last` (walking back) or starting at `first`.
  std::optional<std::string> nameEndingAt(std::size_t last, const std::optional<std::string>& code) const {
    std::size_t first = last;
    while (first > 0 && last - first + 1 < kMostWords && nameWord(first - 1, code) && joined(first - 1, first)) {
      --first;
    }
    return bounded(span(first, last));
  }
  std::optional<std::string> nameStartingAt(std::size_t first, const std::optional<std::string>& code) const {
    std::size_t last = first;
    while (last + 1 < text_.tokens().size() && last - first + 1 < kMostWords && nameWord(last + 1, code) &&
           joined(last, last + 1)) {
      ++last;
    }
    return bounded(span(first, last));
  }

  // Two tokens of one name: only a space, a hyphen, a dot or an ampersand between them.
  bool joined(std::size_t a, std::size_t b) const {
    const auto from = text_.tokens()[a].end, to = text_.tokens()[b].begin;
    if (to - from > 3) return false;
    for (std::size_t i = from; i < to; ++i) {
      const char32_t c = text_.at(i);
      if (c != ' ' && c != '-' && c != '.' && c != '&') return false;
    }
    return true;
  }

  static std::optional<std::string> bounded(std::string name) {
    if (name.empty() || name.size() > kLongestName * 2) return std::nullopt;
    return name;
  }

  // "[LoopChat] ...", "【LoopChat】...", "... (LoopChat)": a short name in brackets.
  std::optional<std::string> bracketed() const {
    static constexpr std::array<std::pair<char32_t, char32_t>, 4> kPairs = {
        {{U'[', U']'}, {U'【', U'】'}, {U'〔', U'〕'}, {U'［', U'］'}}};
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const auto* pair =
          std::find_if(kPairs.begin(), kPairs.end(), [&](const auto& p) { return p.first == text_.at(i); });
      if (pair == kPairs.end()) continue;
      std::size_t end = i + 1;
      while (end < text_.size() && end - i <= kLongestName && text_.at(end) != pair->second && text_.at(end) != '\n') {
        ++end;
      }
      if (end >= text_.size() || text_.at(end) != pair->second) continue;
      // The tokens inside: a few, with a letter, none a table word ("[OTP]", "[123456]").
      const std::size_t first = text_.tokenAtOrAfter(i + 1);
      std::size_t last = first;
      bool ok = first < text_.tokens().size() && text_.tokens()[first].end <= end;
      bool letter = false;
      for (std::size_t t = first; ok && t < text_.tokens().size() && text_.tokens()[t].end <= end; ++t) {
        last = t;
        const Token& token = text_.tokens()[t];
        if (tableWord_[t] || token.inLink || isNotAName(folded(t)) || t - first >= kMostWords) ok = false;
        letter = letter || token.kind != TokenKind::Digits;
      }
      if (ok && letter) return bounded(span(first, last));
      i = end;  // what lies inside is done with
    }
    return std::nullopt;
  }

  // "LoopChat: 482913 is your code", "<#> LoopChat: ...": a name and a colon that open the text.
  std::optional<std::string> label() const {
    const auto& tokens = text_.tokens();
    std::size_t start = 0;
    // "<#>" opens the messages that phones read the code from by themselves.
    while (start < text_.size() &&
           (text_.at(start) == ' ' || text_.at(start) == '<' || text_.at(start) == '#' || text_.at(start) == '>')) {
      ++start;
    }
    const std::size_t first = text_.tokenAtOrAfter(start);
    if (first >= tokens.size()) return std::nullopt;
    for (std::size_t t = first; t < tokens.size() && t - first < kMostWords; ++t) {
      const Token& token = tokens[t];
      if (tableWord_[t] || token.inLink || isNotAName(folded(t)) || token.kind == TokenKind::Digits)
        return std::nullopt;
      const std::size_t gapEnd = text_.gapEnd(t + 1);
      std::size_t colon = token.end;
      while (colon < gapEnd && text_.at(colon) == ' ') ++colon;
      if (colon < gapEnd && (text_.at(colon) == ':' || text_.at(colon) == U'：')) {
        // A label names a service only when a code or a keyword follows it.
        bool follows = false;
        for (std::size_t n = t + 1; n < tokens.size() && n <= t + codes::kSentenceReach && !follows; ++n) {
          follows = keyword_[n] || tokens[n].kind == TokenKind::Digits;
        }
        if (!follows) return std::nullopt;
        return bounded(span(first, t));
      }
      if (t + 1 < tokens.size() && !joined(t, t + 1)) return std::nullopt;
    }
    return std::nullopt;
  }

  // "Your LoopChat code", "LoopChat verification code", "LoopChat验证码", "code for LoopChat",
  // "código de LoopChat", "Ваш код LoopChat": a name next to a code or hint word, the other
  // words of the table and one short linking word ("for", "de", "für") between them.
  std::optional<std::string> nearKeyword() const {
    const auto& tokens = text_.tokens();
    const auto code = verificationCode(text_.utf8(0, text_.size()));
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      if (!keyword_[k] || (k > 0 && keyword_[k - 1])) continue;  // once per run of table words
      if (!latinText_) {
        // In a text of another script a word in Latin letters stands out: the nearest one in the
        // keyword's sentence.
        if (auto name = nearestInSentence(k, code)) return name;
        continue;
      }
      // Before: over the table words to the first other word.
      std::size_t before = k;
      while (before > 0 && skippable(before - 1)) --before;
      if (before > 0 && nameWord(before - 1, code) && closeEnough(before - 1, before)) {
        return nameEndingAt(before - 1, code);
      }
      // After: over the table words and one linking word.
      std::size_t after = k;
      while (after < tokens.size() && skippable(after)) ++after;
      for (int linking = 0; after < tokens.size() && linking < 3; ++linking) {
        if (nameWord(after, code) && closeEnough(after - 1, after)) return nameStartingAt(after, code);
        if (!linkingWord(after)) break;
        ++after;
        while (after < tokens.size() && skippable(after)) ++after;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> nearestInSentence(std::size_t k, const std::optional<std::string>& code) const {
    const auto& tokens = text_.tokens();
    const auto sentence = [&](std::size_t t) { return text_.sentenceEndsBefore(t); };
    for (std::size_t d = 1; d <= codes::kSentenceReach; ++d) {
      if (d <= k && sentence(k - d) == sentence(k) && nameWord(k - d, code)) return nameEndingAt(k - d, code);
      if (k + d < tokens.size() && sentence(k + d) == sentence(k) && nameWord(k + d, code)) {
        return nameStartingAt(k + d, code);
      }
    }
    return std::nullopt;
  }

  // A word between a keyword and a name: another word of the table, or a generic one ("your
  // LoopChat security code").
  bool skippable(std::size_t t) const { return tableWord_[t] || isNotAName(folded(t)); }

  // Neighbouring words of one clause: no sentence end or colon between them.
  bool closeEnough(std::size_t a, std::size_t b) const {
    for (std::size_t i = text_.tokens()[a].end; i < text_.tokens()[b].begin; ++i) {
      const char32_t c = text_.at(i);
      if (c == '.' || c == ':' || c == U'：' || c == '\n' || c == '!' || c == '?' || c == ',' || c == ';') return false;
    }
    return true;
  }

  // A short lower-case word that links a code to its service: "for", "de", "для", "your".
  bool linkingWord(std::size_t t) const {
    const Token& token = text_.tokens()[t];
    if (token.kind != TokenKind::Alnum && token.kind != TokenKind::Word) return false;
    if (token.end - token.begin > 4) return false;
    for (std::size_t i = token.begin; i < token.end; ++i) {
      if (!u_islower(static_cast<UChar32>(text_.at(i)))) return false;
    }
    return true;
  }

  CodeText text_;
  std::vector<bool> tableWord_;
  std::vector<bool> keyword_;
  bool latinText_ = true;
};

// Quotes and punctuation that may surround a name, taken off.
std::string trimmed(std::string name) {
  const auto edge = [](unsigned char c) {
    return c == ' ' || c == '"' || c == '\'' || c == '.' || c == ',' || c == ':' || c == ';' || c == '-' || c == '(' ||
           c == ')' || c == '<' || c == '>';
  };
  while (!name.empty() && edge(static_cast<unsigned char>(name.back()))) name.pop_back();
  std::size_t start = 0;
  while (start < name.size() && edge(static_cast<unsigned char>(name[start]))) ++start;
  return name.substr(start);
}

// The sender as a name: a word or a few, with letters; never a phone number or short code, a
// mail address or a generic sender.
std::optional<std::string> senderName(std::string_view sender) {
  const std::string clean = trimmed(normalisedWhitespace(codes::boundedPrefix(sender, 256)));
  if (clean.empty() || clean.find('@') != std::string::npos) return std::nullopt;
  return NameFinder(clean).whole();
}

// A mail sender "Name <address>": the name; "address": its domain's own name.
std::optional<std::string> mailSenderName(std::string_view sender) {
  const std::string clean = normalisedWhitespace(codes::boundedPrefix(sender, 512));
  const auto open = clean.find('<');
  if (open != std::string::npos && open > 0) {
    if (auto name = senderName(clean.substr(0, open))) return name;
  }
  return std::nullopt;
}

std::optional<std::string> domainName(std::string_view sender) {
  std::string address(codes::boundedPrefix(sender, 512));
  if (auto open = address.find('<'); open != std::string::npos) address = address.substr(open + 1);
  if (auto close = address.find('>'); close != std::string::npos) address.resize(close);
  const auto at = address.rfind('@');
  if (at == std::string::npos) return std::nullopt;
  std::vector<std::string> labels;
  std::string label;
  for (char c : address.substr(at + 1)) {
    if (c == '.') {
      labels.push_back(label);
      label.clear();
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
      label += c;
    } else {
      return std::nullopt;
    }
  }
  labels.push_back(label);
  if (labels.size() < 2) return std::nullopt;
  // The label before the top-level one, or before a two-letter second level ("example.co.uk").
  std::size_t pick = labels.size() - 2;
  if (pick > 0 && labels[pick].size() <= 3 && labels.back().size() == 2) --pick;
  const std::string& name = labels[pick];
  std::u32string folded(name.begin(), name.end());
  if (name.size() < 2 || isNotAName(folded)) return std::nullopt;
  return name;
}

std::optional<std::string> textName(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto name = NameFinder(codes::boundedPrefix(text, kCodeTextBytes)).find();
  if (!name) return std::nullopt;
  std::string clean = trimmed(*name);
  if (clean.empty()) return std::nullopt;
  return clean;
}

}  // namespace

std::optional<std::string> serviceName(std::string_view sender, std::string_view text) {
  if (auto name = senderName(sender)) return name;
  return textName(text);
}

std::optional<std::string> serviceName(const SmsData& sms) { return serviceName(sms.sender, sms.text); }

std::optional<std::string> serviceName(const EmailsData::EmailData& mail) {
  if (auto name = mailSenderName(mail.sender)) return name;
  if (auto name = textName(mail.subject)) return name;
  if (auto name = textName(codes::mailBodyText(mail))) return name;
  return domainName(mail.sender);
}

std::string serviceKey(std::string_view name) {
  icu::UnicodeString folded = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(std::min<std::size_t>(name.size(), kCodeTextBytes))));
  folded.foldCase();
  icu::UnicodeString kept;
  for (int32_t i = 0; i < folded.length();) {
    const UChar32 c = folded.char32At(i);
    i += U16_LENGTH(c);
    if (u_isUWhiteSpace(c) || c == '-' || c == '.' || c == '_' || c == 0x2010 || c == 0x2011 || c == 0xB7) continue;
    kept.append(c);
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

}  // namespace tolvane
