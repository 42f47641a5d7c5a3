// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "HtmlImporter.h"

#include <gumbo.h>

#include <memory>

#include "MarkupLimiter.h"
#include "StyledTextBuilder.h"
#include "tolvane/platform/Utf8.h"

namespace tolvane {

namespace {

struct OutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

}  // namespace

std::optional<StyledText> HtmlImporter::import(std::string_view html, std::string* error) {
  if (html.size() > kMaxHtmlBytes) {
    if (error) *error = "The text is too large to be imported as HTML.";
    return std::nullopt;
  }
  if (!platform::isValidUtf8(html)) {
    if (error) *error = "The text could not be read as HTML: it is not valid UTF-8.";
    return std::nullopt;
  }
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;  // the error list is not used; keep no record of it
  const std::optional<std::string> limited = MarkupLimiter::limit(html);
  const std::string_view source = limited ? std::string_view(*limited) : html;
  std::unique_ptr<GumboOutput, OutputDeleter> output(gumbo_parse_with_options(&options, source.data(), source.size()));
  if (!output) {
    if (error) *error = "The text could not be read as HTML.";
    return std::nullopt;
  }
  return StyledTextBuilder::build(output->document);
}

}  // namespace tolvane
