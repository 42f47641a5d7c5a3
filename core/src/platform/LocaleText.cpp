// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/LocaleText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "tolvane/platform/Utf8.h"

namespace tolvane::platform {

namespace {
// Region codes are two ASCII letters ("GB") or three digits ("419").
bool isRegionCode(std::string_view code) {
  // The letter and digit ranges are spelled out, so the answer does not depend on the C locale as
  // std::isalpha would; "gb" passes as well as "GB", while "G1" and "4190" fail.
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return (code.size() == 2 && std::all_of(code.begin(), code.end(), letter)) ||
         (code.size() == 3 && std::all_of(code.begin(), code.end(), digit));
}

// Narrows the sign of std::string_view::compare to -1, 0 or 1, the same values compare() returns
// when ICU decides the order.
int byteOrder(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}
}  // namespace

// The name is in the default locale's language; empty means no usable name: a malformed code,
// "ZZ", a locale ICU marks bogus, or ICU answering with the code itself.
std::string regionDisplayName(const std::string& regionCode) {
  if (!isRegionCode(regionCode) || regionCode == "ZZ") return {};
  icu::Locale region("", regionCode.c_str());
  if (region.isBogus()) return {};
  icu::UnicodeString name;
  region.getDisplayCountry(icu::Locale::getDefault(), name);
  std::string text;
  name.toUTF8String(text);
  // ICU falls back to the code itself when it has no name for it.
  if (text.empty() || text == regionCode) return {};
  return text;
}

struct Collation::Impl {
  std::unique_ptr<icu::Collator> collator;
};

// When ICU cannot create a collator for the default locale, the collator stays null and every
// compare() falls back to byte order.
Collation::Collation() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale::getDefault(), status));
  if (U_FAILURE(status)) impl_->collator.reset();
}

Collation::~Collation() = default;

// Valid UTF-8 always sorts before invalid text, so "abc" precedes any invalid string whatever its
// bytes; two invalid texts, or no collator, are ordered bytewise.
int Collation::compare(std::string_view a, std::string_view b) const {
  const bool textA = isValidUtf8(a);
  const bool textB = isValidUtf8(b);
  if (textA != textB) return textA ? -1 : 1;
  if (!impl_->collator || !textA) return byteOrder(a, b);
  UErrorCode status = U_ZERO_ERROR;
  // StringPiece takes int32_t lengths, so each size is narrowed here.
  const auto order = impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  // On an ICU error the byte order still gives a consistent answer for the pair.
  if (U_FAILURE(status)) return byteOrder(a, b);
  return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

}  // namespace tolvane::platform
