// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "RelativeAge.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "tolvane/sources/SmsData.h"

namespace tolvane {

namespace {

using std::chrono::seconds;

// Six digits keep a count at most 999999, so std::stoll cannot overflow. A count of weeks then
// stays near 6.05e11 seconds.
constexpr std::size_t kMaxCountDigits = 6;
// This bounds the work on long text. No accepted phrase has more than three words, so text that
// reaches a fifth word fails anyway.
constexpr std::size_t kMaxWords = 4;

struct Unit {
  std::string_view name;
  seconds length;
};

// Names are matched exactly after lower-casing, in a linear scan.
constexpr std::array<Unit, 23> kUnits{{
    {"s", seconds(1)},         {"sec", seconds(1)},        {"secs", seconds(1)},     {"second", seconds(1)},
    {"seconds", seconds(1)},   {"m", seconds(60)},         {"min", seconds(60)},     {"mins", seconds(60)},
    {"minute", seconds(60)},   {"minutes", seconds(60)},   {"h", seconds(3600)},     {"hr", seconds(3600)},
    {"hrs", seconds(3600)},    {"hour", seconds(3600)},    {"hours", seconds(3600)}, {"d", seconds(86400)},
    {"day", seconds(86400)},   {"days", seconds(86400)},   {"w", seconds(604800)},   {"wk", seconds(604800)},
    {"week", seconds(604800)}, {"weeks", seconds(604800)}, {"wks", seconds(604800)},
}};

std::optional<seconds> unitNamed(std::string_view name) {
  for (const auto& unit : kUnits) {
    if (unit.name == name) return unit.length;
  }
  return std::nullopt;
}

// A word of the text: a run of ASCII letters (lower-cased) or of ASCII digits.
struct Word {
  std::string text;
  bool number = false;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The words of `text`, or none when it holds anything but words and the spaces between them, or
// too many words to be an age.
std::optional<std::vector<Word>> wordsOf(std::string_view text) {
  // A no-break space counts as a separator whether it is written as its UTF-8 bytes or as the
  // reference.
  constexpr std::string_view kNbsp = "\xC2\xA0";
  constexpr std::string_view kNbspReference = "&nbsp;";
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (text.substr(i, kNbsp.size()) == kNbsp) {
      i += kNbsp.size();
    } else if (text.substr(i, kNbspReference.size()) == kNbspReference) {
      i += kNbspReference.size();
    } else if (isLetter(c) || isDigit(c)) {
      if (words.size() == kMaxWords) return std::nullopt;
      const bool number = isDigit(c);
      Word word{{}, number};
      while (i < text.size() && (number ? isDigit(text[i]) : isLetter(text[i]))) {
        char k = text[i++];
        if (k >= 'A' && k <= 'Z') k = static_cast<char>(k - 'A' + 'a');
        word.text += k;
      }
      words.push_back(std::move(word));
    } else {
      // Any other byte, such as "-" or ".", means the text is not an age.
      return std::nullopt;
    }
  }
  return words;
}

// A count of "0" is accepted and gives an age of zero.
std::optional<long long> countOf(const Word& word) {
  if (word.number) {
    if (word.text.size() > kMaxCountDigits) return std::nullopt;
    return std::stoll(word.text);
  }
  if (word.text == "a" || word.text == "an" || word.text == "one") return 1;
  return std::nullopt;
}

}  // namespace

std::optional<RelativeAge> readRelativeAge(std::string_view text) {
  if (text.size() > kMaxAgeTextBytes) return std::nullopt;
  const auto words = wordsOf(text);
  if (!words || words->empty()) return std::nullopt;
  const auto is = [&](std::initializer_list<std::string_view> phrase) {
    if (phrase.size() != words->size()) return false;
    std::size_t k = 0;
    for (std::string_view w : phrase) {
      if ((*words)[k].number || (*words)[k].text != w) return false;
      ++k;
    }
    return true;
  };
  // Under a minute, in words.
  if (is({"now"}) || is({"just", "now"}) || is({"moments", "ago"}) || is({"a", "moment", "ago"})) {
    return RelativeAge{seconds(0), seconds(60)};
  }
  // An age of one day with a unit of one day places the message 24 to 48 hours before readAt.
  if (is({"yesterday"})) return RelativeAge{seconds(86400), seconds(86400)};
  // The only other accepted form is a count, then a unit name, then "ago". Example: "2h ago" gives
  // 2 times 3600, an age of 7200 s in a unit of 3600 s.
  if (words->size() != 3 || (*words)[2].number || (*words)[2].text != "ago" || (*words)[1].number) return std::nullopt;
  const auto count = countOf((*words)[0]);
  const auto unit = unitNamed((*words)[1].text);
  if (!count || !unit) return std::nullopt;
  return RelativeAge{*unit * *count, *unit};
}

// Only ASCII digits are accepted, with no spaces or sign; "007" is 7 minutes.
std::optional<RelativeAge> readMinutes(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxCountDigits) return std::nullopt;
  long long minutes = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    minutes = minutes * 10 + (c - '0');
  }
  return RelativeAge{seconds(60) * minutes, seconds(60)};
}

void dateByAge(SmsData& sms, const RelativeAge& age, std::chrono::system_clock::time_point readAt) {
  sms.receivedAt = readAt - age.age;
  sms.receivedWithin = age.unit;
}

}  // namespace tolvane
