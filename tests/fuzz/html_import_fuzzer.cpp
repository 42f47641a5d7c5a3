// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Any bytes through the HTML import (and the CSS form of it): a value or a clear failure, never a
// crash, and the result's offsets always inside its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/CssValues.h"
#include "support/HtmlImporter.h"
#include "tolvane/support/StringHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  auto text = tolvane::HtmlImporter::import(html);
  if (!text) return 0;
  std::size_t at = 0;
  for (const auto& p : text->paragraphs) {
    if (p.start != at || p.start + p.length > text->text.size()) std::abort();
    at = p.start + p.length + 1;
  }
  std::size_t end = 0;
  for (const auto& r : text->runs) {
    if (r.start < end || r.length == 0 || r.start + r.length > text->text.size()) std::abort();
    end = r.start + r.length;
  }
  if (size < 4096) {
    tolvane::css::parseColor(html);
    tolvane::BaseStyle style;
    tolvane::css::applyBodyRules(html, style);
  }
  return 0;
}
