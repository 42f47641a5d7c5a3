#pragma once

#include <string>
#include <string_view>

namespace tolvane::platform {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// Appends code point `cp` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace tolvane::platform
