// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The markup limiter: nesting beyond the cap is flattened, attributes beyond the cap are dropped,
// and tags are read as the HTML tokenizer reads them, so nothing else changes.
#include <gtest/gtest.h>

#include <string>

#include "support/MarkupLimiter.h"

namespace tolvane {
namespace {

std::string repeat(const std::string& unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// " a0 a1 ... a(n-1)"
std::string attributes(std::size_t n, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < from + n; ++i) out += " a" + std::to_string(i);
  return out;
}

TEST(MarkupLimiter, MarkupWithinTheLimitsIsLeftAlone) {
  const std::size_t cap = MarkupLimiter::kMaxAttributes;
  const std::string within[] = {
      "",
      "plain text",
      "<p>one</p><p>two",
      repeat("<div>", MarkupLimiter::kMaxDepth) + "deep" + repeat("</div>", MarkupLimiter::kMaxDepth),
      // implicitly closed elements and void elements do not nest
      repeat("<p>x", 2000) + repeat("<br>", 2000) + repeat("<li>", 2000) + repeat("<img src=x/>", 2000),
      "<p" + attributes(cap) + ">all kept</p>",
      // inside raw text and comments nothing is a tag
      "<script>" + repeat("<div" + attributes(cap + 1) + ">", 600) + "</script>",
      "<!--" + repeat("<div>", 600) + "-->",
      "<textarea>" + repeat("<b>", 600) + "</TEXTAREA>",
      "<!DOCTYPE html><?xml version=\"1.0\"?><p>x",
      "a < b and 1<2",
  };
  for (const auto& html : within) EXPECT_FALSE(MarkupLimiter::limit(html)) << html.substr(0, 80);
}

TEST(MarkupLimiter, NestingBeyondTheCapIsFlattened) {
  const int depth = MarkupLimiter::kMaxDepth;
  const auto limited =
      MarkupLimiter::limit(repeat("<div>", depth + 3) + "deep <i>end</i>" + repeat("</div>", depth + 3) + "after");
  ASSERT_TRUE(limited);
  EXPECT_EQ(*limited, repeat("<div>", depth) + "deep end" + repeat("</div>", depth) + "after");
}

TEST(MarkupLimiter, AttributesBeyondTheCapAreDropped) {
  const std::size_t cap = MarkupLimiter::kMaxAttributes;
  struct Case {
    const char* name;
    std::string html;
    std::string expected;
  };
  const Case cases[] = {
      {"plain attributes", "<p" + attributes(cap + 50) + ">x</p>", "<p" + attributes(cap) + " >x</p>"},
      {"quoted values hold spaces, quotes of the other kind and \">\"",
       "<p t=\"a > 'b\" u='c \" d'" + attributes(cap) + ">x",
       "<p t=\"a > 'b\" u='c \" d'" + attributes(cap - 2) + " >x"},
      {"unquoted values and values after spaces", "<p a = b c=d\"e" + attributes(cap) + ">x",
       "<p a = b c=d\"e" + attributes(cap - 2) + " >x"},
      {"a self-closing tag stays self-closing", "<br" + attributes(cap + 1) + "/>x", "<br" + attributes(cap) + " />x"},
      {"slashes between attributes", "<p a/b" + attributes(cap) + ">", "<p a/b" + attributes(cap - 2) + " >"},
      {"an equals sign may begin a name", "<p =a" + attributes(cap) + ">", "<p =a" + attributes(cap - 1) + " >"},
      {"end tags too", "<p>x</p" + attributes(cap + 1) + ">", "<p>x</p" + attributes(cap) + " >"},
      {"a tag the input ends in stays open", "<p" + attributes(cap + 1), "<p" + attributes(cap)},
      {"the limit applies per tag", "<p" + attributes(cap) + "><b" + attributes(cap + 1) + ">",
       "<p" + attributes(cap) + "><b" + attributes(cap) + " >"},
  };
  for (const auto& c : cases) {
    const auto limited = MarkupLimiter::limit(c.html);
    ASSERT_TRUE(limited) << c.name;
    EXPECT_EQ(*limited, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvane
