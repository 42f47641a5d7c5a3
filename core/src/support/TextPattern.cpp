// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/support/TextPattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tolvane {

namespace {

// ICU counts its work in steps of roughly a few million match operations: this bounds one
// search to well under a second of work whatever the pattern and the text.
constexpr int32_t kTimeLimitSteps = 40;
constexpr int32_t kStackLimitBytes = 1 << 20;

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

struct TextPattern::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

std::optional<TextPattern> TextPattern::compile(std::string_view pattern, std::string* error) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(fromUtf8(pattern), 0, parseError, status));
  if (U_FAILURE(status) || !compiled) {
    if (error) {
      *error = std::string(u_errorName(status)) +
               (parseError.offset >= 0 ? " at offset " + std::to_string(parseError.offset) : std::string());
    }
    return std::nullopt;
  }
  auto holder = std::make_shared<Compiled>();
  holder->pattern = std::move(compiled);
  return TextPattern(std::move(holder));
}

bool TextPattern::foundIn(std::string_view text) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input = fromUtf8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher) return false;
  matcher->setTimeLimit(kTimeLimitSteps, status);
  matcher->setStackLimit(kStackLimitBytes, status);
  if (U_FAILURE(status)) return false;
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

}  // namespace tolvane
