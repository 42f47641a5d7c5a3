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

std::string HtmlImporter::decodeCharacterReferences(std::string_view text) {
  if (text.find('&') == std::string_view::npos || text.size() > kMaxHtmlBytes || !platform::isValidUtf8(text)) {
    return std::string(text);
  }
  // The text as the content of a textarea, whose references are decoded but whose markup is not
  // read. Every "<" goes in as a reference, so nothing in the text can end the element; the
  // newline in front is the one a textarea drops after its start tag.
  std::string source = "<textarea>\n";
  source.reserve(source.size() + text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '<') {
      source += "&lt;";
    } else {
      source += c;
    }
  }
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  std::unique_ptr<GumboOutput, OutputDeleter> output(gumbo_parse_with_options(&options, source.data(), source.size()));
  if (!output) return std::string(text);
  // document > html > body > textarea > text
  const GumboNode* node = output->root;
  for (GumboTag tag : {GUMBO_TAG_BODY, GUMBO_TAG_TEXTAREA}) {
    const GumboNode* found = nullptr;
    for (unsigned i = 0; node != nullptr && node->type == GUMBO_NODE_ELEMENT && i < node->v.element.children.length;
         ++i) {
      const auto* child = static_cast<const GumboNode*>(node->v.element.children.data[i]);
      if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) found = child;
    }
    node = found;
  }
  if (node == nullptr) return std::string(text);
  std::string decoded;
  for (unsigned i = 0; i < node->v.element.children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(node->v.element.children.data[i]);
    if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) decoded += child->v.text.text;
  }
  return decoded;
}

}  // namespace tolvane
