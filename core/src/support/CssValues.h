// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tolvane/support/StyledText.h"

// The CSS the HTML importer understands: declaration lists, and the values of the few properties
// that reach styled text (colours, font sizes and families, line heights, alignment).
namespace tolvane::css {

bool isSpace(char c);
std::string_view trim(std::string_view s);
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);

// A number with an optional unit after it ("15px", "1.5", "-2em"); the unit, trimmed, goes to
// `unit`.
std::optional<double> parseNumber(std::string_view s, std::string_view* unit = nullptr);

// Splits "a: b; c: d" into lower-case property names and trimmed values (an "!important" is
// dropped); empty names or values are skipped.
template <class F>
void forEachDeclaration(std::string_view block, F&& f) {
  while (!block.empty()) {
    const std::size_t end = std::min(block.find(';'), block.size());
    const std::string_view declaration = block.substr(0, end);
    block.remove_prefix(std::min(end + 1, block.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = lower(trim(declaration.substr(0, colon)));
    std::string_view value = trim(declaration.substr(colon + 1));
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) value = trim(value.substr(0, bang));
    if (!property.empty() && !value.empty()) f(property, value);
  }
}

std::optional<TextAlignment> parseAlignment(std::string_view value);
// In CSS pixels.
std::optional<double> parseFontSize(std::string_view value);
// The first family of a font-family list, without its quotes.
std::string firstFontFamily(std::string_view value);
// "#abc", "#aabbccdd", "rgb()"/"rgba()" in both syntaxes, a colour name, "transparent".
std::optional<TextColor> parseColor(std::string_view value);

// Applies the declarations of every rule for "body" in a style sheet to `style`.
void applyBodyRules(std::string_view styleSheet, BaseStyle& style);

}  // namespace tolvane::css
