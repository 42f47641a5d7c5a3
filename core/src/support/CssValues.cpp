// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "CssValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CssColorNames.h"

namespace tolvane::css {

// The CSS whitespace characters; a vertical tab is not one of them.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters are lowered; other bytes, including UTF-8 sequences, pass through unchanged.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Reads an optional sign, digits and an optional fraction, needing at least one digit (".5" and
// "1." both pass); exponents are not read, so "1e3" gives 1 with unit "e3". The unit view points
// into the caller's text, so that text must outlive it.
std::optional<double> parseNumber(std::string_view s, std::string_view* unit) {
  s = trim(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  }
  if (!digits) return std::nullopt;
  std::string_view number = s.substr(0, i);
  // from_chars does not accept a leading '+', so it is stripped first.
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A value too large for a double makes from_chars fail, so the whole number is rejected.
  if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  if (unit) *unit = trim(s.substr(i));
  return value;
}

std::optional<TextAlignment> parseAlignment(std::string_view value) {
  const std::string v = lower(trim(value));
  if (v == "left") return TextAlignment::left;
  if (v == "right") return TextAlignment::right;
  if (v == "center" || v == "middle") return TextAlignment::center;
  if (v == "justify") return TextAlignment::justified;
  if (v == "start" || v == "auto") return TextAlignment::natural;
  return std::nullopt;
}

// Results are in pixels, with em, rem and percentages taken against a fixed 16px base rather than
// any parent size: "12pt" gives 16 and "150%" gives 24. Zero, negative sizes and keywords outside
// the table are rejected.
std::optional<double> parseFontSize(std::string_view value) {
  static constexpr std::pair<const char*, double> kKeywords[] = {{"xx-small", 9},  {"x-small", 10},  {"small", 13},
                                                                 {"medium", 16},   {"large", 18},    {"x-large", 24},
                                                                 {"xx-large", 32}, {"xxx-large", 48}};
  const std::string v = lower(trim(value));
  for (const auto& [name, px] : kKeywords) {
    if (v == name) return px;
  }
  std::string_view unit;
  auto number = parseNumber(v, &unit);
  if (!number || *number <= 0) return std::nullopt;
  if (unit == "px" || unit.empty()) return *number;
  if (unit == "pt") return *number * 4.0 / 3.0;
  if (unit == "em" || unit == "rem") return *number * 16.0;
  if (unit == "%") return *number * 16.0 / 100.0;
  return std::nullopt;
}

// Cuts at the first comma and strips one pair of matching quotes: "'Helvetica Neue', Arial" gives
// "Helvetica Neue".
std::string firstFontFamily(std::string_view value) {
  std::string_view first = value.substr(0, std::min(value.find(','), value.size()));
  first = trim(first);
  if (first.size() >= 2 && (first.front() == '\'' || first.front() == '"') && first.back() == first.front()) {
    first = first.substr(1, first.size() - 2);
  }
  return std::string(trim(first));
}

namespace {

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Rounds to the nearest integer after clamping, so 300 gives 255, -5 gives 0 and 127.5 gives 128.
std::uint8_t clampChannel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// The value is lowered first, so hex digits, function names and colour names all match in any
// case.
std::optional<TextColor> parseColor(std::string_view value) {
  const std::string v = lower(trim(value));
  if (v.empty()) return std::nullopt;
  if (v[0] == '#') {
    const std::string_view hex = std::string_view(v).substr(1);
    std::vector<int> d;
    for (char c : hex) {
      auto h = hexDigit(c);
      if (!h) return std::nullopt;
      d.push_back(*h);
    }
    // A short digit is doubled by multiplying by 17: "#f80" gives 255, 136, 0, and "#f808" adds
    // alpha 136/255, about 0.53.
    if (d.size() == 3 || d.size() == 4) {
      TextColor color{static_cast<std::uint8_t>(d[0] * 17), static_cast<std::uint8_t>(d[1] * 17),
                      static_cast<std::uint8_t>(d[2] * 17), 1.0};
      if (d.size() == 4) color.alpha = d[3] * 17 / 255.0;
      return color;
    }
    if (d.size() == 6 || d.size() == 8) {
      TextColor color{static_cast<std::uint8_t>(d[0] * 16 + d[1]), static_cast<std::uint8_t>(d[2] * 16 + d[3]),
                      static_cast<std::uint8_t>(d[4] * 16 + d[5]), 1.0};
      if (d.size() == 8) color.alpha = (d[6] * 16 + d[7]) / 255.0;
      return color;
    }
    // Any other digit count, including none at all after '#', is rejected.
    return std::nullopt;
  }
  if (v.rfind("rgb(", 0) == 0 || v.rfind("rgba(", 0) == 0) {
    const std::size_t open = v.find('(');
    const std::size_t close = v.rfind(')');
    if (close == std::string::npos || close < open) return std::nullopt;
    std::string inner = v.substr(open + 1, close - open - 1);
    std::replace(inner.begin(), inner.end(), '/', ',');
    // Both "r, g, b" and "r g b" forms.
    if (inner.find(',') == std::string::npos) std::replace(inner.begin(), inner.end(), ' ', ',');
    std::vector<std::string_view> parts;
    std::string_view rest = inner;
    while (!rest.empty()) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      const std::string_view part = trim(rest.substr(0, comma));
      if (!part.empty()) parts.push_back(part);
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // Empty parts were dropped, so repeated separators collapse; "rgb(100% 50% 0%)" splits into
    // three parts and gives 255, 128, 0.
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    TextColor color;
    std::array<std::uint8_t*, 3> channels{&color.red, &color.green, &color.blue};
    for (std::size_t i = 0; i < 3; ++i) {
      std::string_view unit;
      auto n = parseNumber(parts[i], &unit);
      if (!n || (!unit.empty() && unit != "%")) return std::nullopt;
      *channels[i] = clampChannel(unit == "%" ? *n * 2.55 : *n);
    }
    if (parts.size() == 4) {
      std::string_view unit;
      auto a = parseNumber(parts[3], &unit);
      if (!a || (!unit.empty() && unit != "%")) return std::nullopt;
      // A percentage alpha is divided by 100, and both forms are clamped to 0..1.
      color.alpha = std::clamp(unit == "%" ? *a / 100.0 : *a, 0.0, 1.0);
    }
    return color;
  }
  // Named colours are tried after the hex and function forms and unpacked from 0xRRGGBB.
  if (const auto rgb = namedColor(v)) {
    return TextColor{static_cast<std::uint8_t>(*rgb >> 16), static_cast<std::uint8_t>((*rgb >> 8) & 0xff),
                     static_cast<std::uint8_t>(*rgb & 0xff), 1.0};
  }
  if (v == "transparent") return TextColor{0, 0, 0, 0.0};
  return std::nullopt;
}

namespace {

// Declarations are applied in order, so a later valid one overrides an earlier one, while an
// invalid value leaves the style as it was.
void applyDeclarations(std::string_view block, BaseStyle& style) {
  forEachDeclaration(block, [&](const std::string& property, std::string_view value) {
    if (property == "font-family") {
      std::string family = firstFontFamily(value);
      if (!family.empty()) style.fontFamily = std::move(family);
    } else if (property == "font-size") {
      if (auto size = parseFontSize(value)) style.fontSize = size;
    } else if (property == "color") {
      if (auto color = parseColor(value)) style.color = color;
    } else if (property == "line-height") {
      std::string_view unit;
      auto number = parseNumber(value, &unit);
      if (!number || *number < 0) return;
      // px and pt set an absolute height and clear the multiple; unitless, % and em set a multiple
      // and clear the height, so after any accepted value only one of the two is set ("150%" gives
      // a multiple of 1.5). Other units are ignored.
      if (unit == "px") {
        style.lineHeight = *number, style.lineHeightMultiple.reset();
      } else if (unit == "pt") {
        style.lineHeight = *number * 4.0 / 3.0, style.lineHeightMultiple.reset();
      } else if (unit.empty()) {
        style.lineHeightMultiple = *number, style.lineHeight.reset();
      } else if (unit == "%") {
        style.lineHeightMultiple = *number / 100.0, style.lineHeight.reset();
      } else if (unit == "em") {
        style.lineHeightMultiple = *number, style.lineHeight.reset();
      }
    } else if (property == "text-align") {
      if (auto alignment = parseAlignment(value)) style.alignment = alignment;
    }
  });
}

// Only a selector that is exactly "body", in any case, matches; "html body" or "body p" do not.
bool selectorListHasBody(std::string_view selectors) {
  while (!selectors.empty()) {
    const std::size_t comma = std::min(selectors.find(','), selectors.size());
    if (iequals(trim(selectors.substr(0, comma)), "body")) return true;
    selectors.remove_prefix(std::min(comma + 1, selectors.size()));
  }
  return false;
}

// Each comment becomes one space so that tokens on either side stay apart; an unclosed comment
// drops the rest of the sheet.
std::string withoutComments(std::string_view sheet) {
  std::string out;
  out.reserve(sheet.size());
  std::size_t i = 0;
  while (i < sheet.size()) {
    if (sheet.compare(i, 2, "/*") == 0) {
      const std::size_t end = sheet.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 2;
      out += ' ';
    } else {
      out += sheet[i++];
    }
  }
  return out;
}

}  // namespace

// Rules are applied in sheet order, so a later body rule wins over an earlier one.
void applyBodyRules(std::string_view styleSheet, BaseStyle& style) {
  const std::string sheet = withoutComments(styleSheet);
  std::string_view rest = sheet;
  while (!rest.empty()) {
    const std::size_t open = rest.find('{');
    if (open == std::string_view::npos) return;
    const std::string_view selectors = trim(rest.substr(0, open));
    // Find the matching close brace; at-rules nest blocks and are skipped whole.
    std::size_t depth = 1;
    std::size_t i = open + 1;
    for (; i < rest.size() && depth > 0; ++i) {
      if (rest[i] == '{') ++depth;
      if (rest[i] == '}') --depth;
    }
    // When the braces never close, the block runs to the end of the sheet and the loop below then
    // stops.
    const std::size_t blockEnd = depth == 0 ? i - 1 : rest.size();
    const std::string_view block = rest.substr(open + 1, blockEnd - open - 1);
    // At-rules and any block holding a nested brace are skipped whole, so body rules inside media
    // blocks are not applied.
    if (!selectors.empty() && selectors.front() != '@' && selectorListHasBody(selectors) &&
        block.find('{') == std::string_view::npos) {
      applyDeclarations(block, style);
    }
    // Scanning goes on just past the closing brace, or ends when the block ran to the end.
    rest.remove_prefix(std::min(i, rest.size()));
  }
}

}  // namespace tolvane::css
