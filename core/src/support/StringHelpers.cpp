// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/support/StringHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "platform/TextServices.h"
#include "tolvane/platform/Utf8.h"
#include "HtmlImporter.h"

namespace tolvane {

using platform::appendUtf8;

namespace {

// Decodes valid UTF-8 into code points (the helpers only get valid text from TextServices).
std::u32string toCodePoints(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the count of continuation bytes. For "é" (C3 A9), the lead 0xC3 gives
    // one extra byte and 0x03 as the high bits, so the code point is (0x03 << 6) | 0x29 = 0xE9.
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    for (; extra > 0 && i < text.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    out += cp;
  }
  return out;
}

// A whole-text signed 64-bit number: optional sign, ASCII digits, nothing else.
std::optional<std::int64_t> readWholeNumber(std::string_view text) {
  // std::from_chars takes no plus sign, so one is stripped here and a second one rejected;
  // overflow and trailing characters also give no value.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (text.front() == '-' && text.size() == 1) return std::nullopt;
  return value;
}

// A whole-text floating-point number: optional sign, decimal or exponent form, inf or nan.
std::optional<double> readFloatingPoint(std::string_view text) {
  // Same sign handling as readWholeNumber. from_chars in its general format also accepts forms
  // such as "2e3", "inf" and "nan".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string pointSizeText(double size) {
  char buffer[64];
  // to_chars writes the shortest form that reads back exactly, so 14.0 becomes "14" and ".0" is
  // then added. "14.5", "1e+20", "inf" and "nan" stay as written; a failed conversion leaves the
  // text empty.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, size);
  std::string text(buffer, ec == std::errc() ? ptr : buffer);
  if (std::isfinite(size) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// "yyyy-MM-dd HH:mm:ss" as written: ICU alone would also take surrounding whitespace or
// fields of other widths.
bool hasServiceDateShape(std::string_view text) {
  // Each 'd' stands for one ASCII digit; every other character must match exactly.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool ok = kShape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i];
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<TimePoint> formatDate(std::string_view text, const std::optional<std::string>& timeZoneId) {
  if (text.empty() || !hasServiceDateShape(text)) return std::nullopt;
  return platform::parseDate(text, "yyyy-MM-dd HH:mm:ss", timeZoneId);
}

std::optional<StyledText> convertHtmlToNSAttributedString(std::string_view html) {
  std::string error;
  auto result = HtmlImporter::import(html, &error);
  // On failure the importer's error text goes to standard output and the empty result is passed
  // on.
  if (!result) std::cout << error << std::endl;
  return result;
}

std::string decodeHtmlCharacterReferences(std::string_view text) {
  return HtmlImporter::decodeCharacterReferences(text);
}

std::string cssPrefix(const Font& font, std::string_view csscolor, std::int64_t lineheight,
                      std::string_view csstextalign) {
  // With size 14 and line height 20 the rule reads font-size:14.0px and line-height: 20px; the
  // name, color and alignment are inserted as given.
  std::string out = "<style>body{font-family: '";
  out += font.fontName;
  out += "'; font-size:";
  out += pointSizeText(font.pointSize);
  out += "px; color: ";
  out += csscolor;
  out += "; line-height: ";
  out += std::to_string(lineheight);
  out += "px; text-align: ";
  out += csstextalign;
  out += "; }</style>";
  return out;
}

std::optional<StyledText> convertHtmlToAttributedStringWithCSS(std::string_view html, const std::optional<Font>& font,
                                                               std::string_view csscolor, std::int64_t lineheight,
                                                               std::string_view csstextalign) {
  if (!font) return convertHtmlToNSAttributedString(html);
  return convertHtmlToNSAttributedString(cssPrefix(*font, csscolor, lineheight, csstextalign) + std::string(html));
}

void formattedPhoneNumber(std::string& text, char32_t code, std::string_view mask) {
  // The country code is prepended unless the first digit already equals it. Each X in the mask
  // takes the next digit, and other mask characters are copied. Output stops once the digits run
  // out, so later literals are dropped. For example, text "916 123 4567", code '7' and mask "+X
  // (XXX) XXX-XX-XX" give "+7 (916) 123-45-67". A mask that is not valid UTF-8 acts as empty and
  // clears the text.
  std::u32string digits = toCodePoints(platform::decimalDigits(text));
  if (digits.empty()) return;
  if (digits.front() != code) digits.insert(digits.begin(), code);
  std::string result;
  std::size_t read = 0;
  for (char32_t m : toCodePoints(platform::isValidUtf8(mask) ? mask : std::string_view())) {
    if (read == digits.size()) break;
    if (m == U'X') {
      appendUtf8(result, digits[read++]);
    } else {
      appendUtf8(result, m);
    }
  }
  text = std::move(result);
}

std::string formatCurrency(std::string_view text) {
  if (text.empty()) return {};
  auto number = readFloatingPoint(text);
  if (!number) return {};
  // Empty text, text that is not a whole number, or a failed platform format all give an empty
  // string; groups are separated by a space.
  return platform::formatDecimalGrouped(*number, " ").value_or(std::string());
}

std::string formatMetersValue(std::string_view text) {
  if (text.empty()) return {};
  // Splits on every dot. When the first two parts are whole numbers and the second is zero, the
  // fraction is dropped: "12.00" gives "12", while "12.50", "12." and "abc" come back unchanged.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() >= 2) {
    const auto fraction = readWholeNumber(parts[1]);
    const auto whole = readWholeNumber(parts[0]);
    if (fraction && *fraction == 0 && whole) return std::to_string(*whole);
  }
  return std::string(text);
}

std::string getCubicMeter() {
  std::string out = "\xD0\xBC";  // U+043C
  appendUtf8(out, 0x00B3);
  return out;
}

std::string getSquareMeter() {
  std::string out = "\xD0\xBC";
  appendUtf8(out, 0x00B2);
  return out;
}

bool validatePassword(std::string_view text) {
  // Needs at least one ASCII digit, at least one lowercase ASCII letter and six or more characters
  // in all.
  return platform::matchesWholeText("^(?=.*[0-9])(?=.*[a-z]).{6,}$", text);
}

bool validateLoginPhoneNumber(std::string_view text) {
  // Non-digits are removed first, so "+7 (916) 123-45-67" becomes eleven digits and passes.
  const std::string digits = platform::decimalDigits(text);
  if (digits.empty()) return false;
  return platform::matchesWholeText("^\\d{11}$", digits);
}

std::string getLoginPhoneNumbers(std::string_view text) {
  std::string digits = platform::decimalDigits(text);
  // Only one leading 7 is removed: "79161234567" gives "9161234567", while "89161234567" is kept.
  if (!digits.empty() && digits.front() == '7') digits.erase(0, 1);
  return digits;
}

}  // namespace tolvane
