// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <unicode/locid.h>

namespace nimbrel::test {

// Pins ICU's default locale (the user's locale, and with it the device region) for one scope.
// Header-only: a test that uses it links ICU itself.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(icu::Locale::getDefault()) { set(icu::Locale(name)); }
  ~ScopedLocale() { set(previous_); }

  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  static void set(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale, status);
  }
  icu::Locale previous_;
};

}  // namespace nimbrel::test
