// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <string>
#include <string_view>

namespace tolvane::platform {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
TOLVANE_EXPORT bool isValidUtf8(std::string_view bytes);

// Appends code point `cp` to `out` in UTF-8.
TOLVANE_EXPORT void appendUtf8(std::string& out, char32_t cp);

}  // namespace tolvane::platform
