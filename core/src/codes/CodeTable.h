// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <span>
#include <string_view>

// The one table that drives the verification-code extractor: the words around a code and the
// shapes a code may take. Changing what the extractor recognises means editing this table.
namespace tolvane::codes {

// What a table word says about a number next to it.
enum class Role {
  Code,       // names a code ("code", "код", "验证码"): a number nearby is one, letters-and-digits too
  Hint,       // belongs to signing in or confirming ("verify", "anmelden"): a number nearby is a code
  NotACode,   // names another number (order, booking, tracking, phone, promo code): a number nearby is none
  Account,    // names an account, a card, a payment or an amount: the number right after it is theirs, but a
              // code a word of role Code announces may follow it ("code to confirm your payment: 358102")
  Promotion,  // of an advertisement ("free", "sale", "gratis", "免费"): a message with one gives no
              // letters-and-digits code, which would be a promotion code
  Currency,   // right before or after a number: an amount
  Unit,       // right after a number: a quantity ("%", "min", "GB", "Uhr")
  Reference,  // right before a number: a reference ("#", "№", "Nr.", "ID")
};

// Where a word may match inside the text.
enum class Bound {
  Start,     // at the start of a word; inflected endings allowed ("кодом", "códigos")
  Whole,     // a word of its own ("pin", "tan", "usd")
  Anywhere,  // anywhere, also inside compounds and in scripts without spaces ("Sicherheitscode", "验证码")
};

struct CodeWord {
  std::string_view text;      // UTF-8; compared case-folded
  std::string_view language;  // ISO 639-1, or "*" for every language
  Role role;
  Bound bound;
};

// The shapes a code may take and how close a word of role Code (or Hint) must be.
enum class ShapeKind {
  Digits,          // "482913"
  GroupedDigits,   // "482-913", "48 29 13": equal groups of digits, returned joined
  PrefixedDigits,  // "G-482913": one to three capitals and a hyphen, the digits returned
  Alphanumeric,    // "K7Q2XP": letters and digits, only next to a word of role Code
  Letters,         // "KXQPT": capitals only, only right after a word of role Code
};

struct CodeShape {
  ShapeKind kind;
  int minLength;  // digits, or characters for the letter shapes
  int maxLength;
  // Largest distance to a keyword: the words between them, one more when the keyword follows,
  // three more for each sentence end between them.
  int maxDistance;
  // Without any keyword, a candidate of at least this length is taken when it is the only one
  // in a short message; 0: never without a keyword.
  int aloneMinLength;
};

std::span<const CodeWord> codeWords();
std::span<const CodeShape> codeShapes();

// A four-digit number in this range is a year unless a keyword stands right before it.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;
// Distance a year-like number may have to the keyword before it, or after it ("2019 is your
// code"), to be a code.
inline constexpr int kYearDistance = 2;
inline constexpr int kYearDistanceAfter = 3;
// Words between an account, card or payment word and the number it names ("balance is 5500").
inline constexpr int kAccountReach = 1;
// In a short message, the one number that may be a code is taken when a word of role Code stands
// in its sentence at most this many words away.
inline constexpr int kSentenceReach = 12;
// A message of at most this many words besides its number may yield a code without any keyword.
inline constexpr std::size_t kAloneWords = 3;
// Messages up to this many characters may yield a code without any keyword.
inline constexpr int kShortMessage = 200;

}  // namespace tolvane::codes
