// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tolvane/support/StyledText.h"

// Helper operations on texts (UTF-8 std::string): date parsing for the mail service, HTML to
// styled text, and small formatting and validation helpers.
namespace tolvane {

using TimePoint = std::chrono::system_clock::time_point;

// A platform font as far as the CSS conversion needs it.
struct TOLVANE_EXPORT Font {
  std::string fontName;  // face name, e.g. "Halvard"
  double pointSize = 0;
};

// The mail service's "yyyy-MM-dd HH:mm:ss" text to a point in time, in the device's locale and
// time zone (or `timeZoneId`). The whole text must match; empty text gives no value.
TOLVANE_EXPORT std::optional<TimePoint> formatDate(std::string_view text,
                                                   const std::optional<std::string>& timeZoneId = {});

// HTML (UTF-8) to styled text. Text that cannot be decoded gives no value and one line on
// standard output. Nothing referenced by the document is ever fetched.
TOLVANE_EXPORT std::optional<StyledText> convertHtmlToNSAttributedString(std::string_view html);

// The text with its HTML character references decoded ("&euro;", "&#8364;", "&amp;"), as a
// browser shows them in text; no tag is read, so "<b>" stays "<b>". Text that is not UTF-8
// comes back unchanged. Linear in the text.
TOLVANE_EXPORT std::string decodeHtmlCharacterReferences(std::string_view text);
// The same, after a leading style element whose body rule sets the font, colour, line height
// and alignment. Without a font this is convertHtmlToNSAttributedString.
TOLVANE_EXPORT std::optional<StyledText> convertHtmlToAttributedStringWithCSS(std::string_view html,
                                                                              const std::optional<Font>& font,
                                                                              std::string_view csscolor,
                                                                              std::int64_t lineheight,
                                                                              std::string_view csstextalign);
// The style prefix that convertHtmlToAttributedStringWithCSS puts in front of the text.
TOLVANE_EXPORT std::string cssPrefix(const Font& font, std::string_view csscolor, std::int64_t lineheight,
                                     std::string_view csstextalign);

// Masks the digits of `text` in place: every "X" of `mask` takes the next digit, other mask
// characters are copied; `code` is put in front when the digits do not start with it.
TOLVANE_EXPORT void formattedPhoneNumber(std::string& text, char32_t code, std::string_view mask);

// A number with a space between thousands groups and the locale's decimal separator; empty text
// when `text` is not a number.
TOLVANE_EXPORT std::string formatCurrency(std::string_view text);

// "12.0" and "12.00" give "12"; anything else is returned unchanged.
TOLVANE_EXPORT std::string formatMetersValue(std::string_view text);

TOLVANE_EXPORT std::string getCubicMeter();
TOLVANE_EXPORT std::string getSquareMeter();

// At least six characters (no line breaks), an ASCII digit and an ASCII lower-case letter.
TOLVANE_EXPORT bool validatePassword(std::string_view text);
// Exactly eleven decimal digits, whatever else surrounds them.
TOLVANE_EXPORT bool validateLoginPhoneNumber(std::string_view text);
// The digits of the text without a leading "7".
TOLVANE_EXPORT std::string getLoginPhoneNumbers(std::string_view text);

}  // namespace tolvane
