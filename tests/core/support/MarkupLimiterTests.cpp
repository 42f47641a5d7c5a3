// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The markup limiter: nesting beyond the cap is flattened, attributes beyond the cap are dropped,
// and tags are read as the HTML tokenizer reads them, so nothing else changes.
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

#include "support/HtmlImporter.h"
#include "support/MarkupLimiter.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane {
namespace {

// Concatenates unit n times, so repeat("<div>", 3) gives "<div><div><div>" and n = 0 gives an
// empty string.
std::string repeat(const std::string& unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// " a0 a1 ... a(n-1)"
std::string attributes(std::size_t n, std::size_t from = 0) {
  // Numbering starts at from, so attributes(2, 5) gives " a5 a6". Every name is distinct and
  // valueless, so each one counts as exactly one attribute.
  std::string out;
  for (std::size_t i = from; i < from + n; ++i) out += " a" + std::to_string(i);
  return out;
}

// limit hands back a value only when it had to change something, so an empty optional means the
// input passed through unchanged.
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
      // inside raw text nothing is a tag
      "<script>if (a < b) x = 1;</script>",
      "<!---->" + repeat("<p>x", 600),
      "<!-- a -- b --->",
      "<textarea>a < b</TEXTAREA>",
      "<!DOCTYPE html><?xml version=\"1.0\"?><p>x",
      "a < b and 1<2",
  };
  // Only the first 80 characters are printed, because several inputs run to thousands of
  // characters.
  for (const auto& html : within) EXPECT_FALSE(MarkupLimiter::limit(html)) << html.substr(0, 80);
}

TEST(MarkupLimiter, NestingBeyondTheCapIsFlattened) {
  const int depth = MarkupLimiter::kMaxDepth;
  // Of the depth + 3 nested divs, only the outermost kMaxDepth survive. The three innermost
  // openers, their three closers and the <i> pair inside them are all removed, while their text
  // stays. The "after" text outside every div must be untouched.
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
  // Each case counts the attributes the limiter must see before the extra run. The two quoted ones
  // and the a=b and c=d"e pairs each leave room for cap - 2 more. a/b also leaves cap - 2, because
  // the slash splits it into two names. =a is one name, leaving cap - 1. A tag cut off by the end
  // of input gets no " >". The count starts again at each tag.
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
  // ASSERT stops at the first case that came back unchanged, since dereferencing an empty optional
  // would be undefined.
  for (const auto& c : cases) {
    const auto limited = MarkupLimiter::limit(c.html);
    ASSERT_TRUE(limited) << c.name;
    EXPECT_EQ(*limited, c.expected) << c.name;
  }
}

TEST(MarkupLimiter, TextThatCouldBeReadEitherWayHoldsNoTag) {
  struct Case {
    const char* name;
    std::string html;
    std::string expected;
  };
  // In every case, each '<' that must not start a tag becomes "&lt;" and '>' is left alone. The
  // closing tag that really ends the raw text, comment or CDATA section stays as written. In the
  // style case, </styles> is not the end tag, so its '<' is escaped as well.
  const Case cases[] = {
      {"script", "<script>if (a<b) w('<div>');</script><p>", "<script>if (a&lt;b) w('&lt;div>');</script><p>"},
      {"style, up to its own end tag only", "<style>x</styles><i></style>", "<style>x&lt;/styles>&lt;i></style>"},
      {"title decodes to the same text", "<title>a<b</title>", "<title>a&lt;b</title>"},
      {"comments", "<!--<div>--><p>", "<!--&lt;div>--><p>"},
      {"a comment ended by --!>", "<!--a--!><div><!-- <b> -->", "<!--a--!><div><!-- &lt;b> -->"},
      {"CDATA", "<svg><![CDATA[</svg><div>]]></svg>", "<svg><![CDATA[&lt;/svg>&lt;div>]]></svg>"},
      {"everything after plaintext", "<plaintext><b>x</plaintext>", "<plaintext>&lt;b>x&lt;/plaintext>"},
  };
  // The same checks as the attribute cases: a value must come back, and it must match exactly.
  for (const auto& c : cases) {
    const auto limited = MarkupLimiter::limit(c.html);
    ASSERT_TRUE(limited) << c.name;
    EXPECT_EQ(*limited, c.expected) << c.name;
  }
}

// Markup that the parser nests (or reads) differently from a naive reading of its tags: whatever
// the shape and its size, the tree the parser builds stays within the limits, and without the
// strict fallback.
TEST(MarkupLimiter, TheParsedTreeStaysWithinTheLimits) {
  const std::size_t cap = MarkupLimiter::kMaxAttributes;
  struct Shape {
    const char* name;
    std::string prefix;
    std::string unit;
  };
  // Each b carries a different attribute value, so no two of the 600 b elements are alike.
  std::string formattingAttributes;
  for (int i = 0; i < 600; ++i) formattingAttributes += "<b a=" + std::to_string(i) + ">";
  const Shape shapes[] = {
      {"ruby text without ruby", "", "<rt>"},
      {"ruby base and parentheses", "", "<rb><rp>"},
      {"ruby container", "<ruby>", "<rtc><rt><span>"},
      {"noscript", "", "<noscript>"},
      {"title in svg", "<svg><title>", "<div>"},
      {"style in svg", "<svg><style>", "<g>"},
      {"end tag with no name hides a style", "</ <style>", "<div>"},
      {"a bogus comment at the end of a tag", "<p></ x>", "<em>"},
      {"an empty comment", "<!-->", "<div>"},
      {"self-closing syntax on a normal element", "", "<div/>"},
      {"void names in foreign content", "<svg>", "<link>"},
      {"form closed from within", "", "<form><div></form>"},
      {"formatting closed around a block", "", "<b><div></b>"},
      {"formatting reopened", "", "<b><span><b></span></b>x"},
      {"formatting reopened in cells", "", "<table><td><i><u><s>x</td>"},
      {"many formatting elements reopened", formattingAttributes, "<div>x</div>"},
      {"block closed across a table", "", "<div><table></div>"},
      {"cells without rows", "<table>", "<td><table>"},
      {"select", "<select>", "<div><span>"},
      {"option groups", "<select>", "<optgroup><option>"},
      {"math text", "<math>", "<mi><rt>"},
      {"foreign object", "<svg>", "<foreignObject><p>"},
      {"anchors", "", "<a href=x>"},
      {"nested tables", "", "<table><tr><td>"},
      {"buttons", "", "<button><i>"},
      {"headings", "", "<h1><h2><div>"},
      {"script double escape", "<script><!--<script>", "</script><div>"},
      {"many attributes after a bogus end tag", "</ <style><p" + attributes(cap * 3) + ">",
       "<i" + attributes(cap + 2) + ">"},
  };
  // Each shape is the prefix plus 600, 8000 or 64000 copies of its unit, ending in text. The
  // tree's depth may exceed kMaxDepth by at most 4, no element may carry more than cap attributes,
  // and strict must stay false, meaning the first limiting pass was enough.
  for (const auto& s : shapes) {
    for (const std::size_t count : {std::size_t{600}, std::size_t{8000}, std::size_t{64000}}) {
      const auto shape = HtmlImporter::shape(s.prefix + repeat(s.unit, count) + "end");
      ASSERT_TRUE(shape) << s.name << " x" << count;
      EXPECT_LE(shape->depth, MarkupLimiter::kMaxDepth + 4) << s.name << " x" << count;
      EXPECT_LE(shape->attributes, cap) << s.name << " x" << count;
      EXPECT_FALSE(shape->strict) << s.name << " x" << count;
    }
  }
}

// Where the parser builds deeper than the limiter's model foresaw (or works too long on it), the
// document is parsed again in the strict form: the tree stays within the limits all the same.
TEST(MarkupLimiter, WhatTheModelMissesFallsBackToTheStrictForm) {
  // Each unit is repeated to about 256 KiB. For example, "<b><nobr><p><hr>" is 16 characters, so
  // it is repeated 262144 / 16 = 16384 times. Here the strict fallback may be taken, so strict is
  // not checked; only the limits are.
  for (const std::string unit : {"<b><nobr><p><hr>", "<rt><tbody><annotation-xml><math></td><colgroup></b></select>"}) {
    const auto shape = HtmlImporter::shape(repeat(unit, 256 * 1024 / unit.size()));
    ASSERT_TRUE(shape) << unit;
    EXPECT_LE(shape->depth, MarkupLimiter::kMaxDepth + 4) << unit;
    EXPECT_LE(shape->attributes, MarkupLimiter::kMaxAttributes) << unit;
  }
  // The strict form keeps only the first tags, whatever they mean.
  const auto strict = MarkupLimiter::limit(repeat("<div>", 1000) + "x", MarkupLimiter::Mode::strict);
  ASSERT_TRUE(strict);
  EXPECT_EQ(*strict, repeat("<div>", MarkupLimiter::kStrictTags) + "x");
}

// The import never recurses along the tree: a hostile body imports on a thread with a small stack.
TEST(MarkupLimiter, HostileBodiesImportOnASmallStack) {
  struct Job {
    std::string html;
    bool imported = false;
  };
  // The stack size and the body size are both 1 MiB. For example, "<rt>" is repeated 1048576 / 4 =
  // 262144 times, and "<b><div></b>" 87381 times.
  const std::size_t mib = 1024 * 1024;
  std::vector<Job> jobs;
  for (const std::string unit : {"<rt>", "<div/>", "<b><div></b>", "<noscript>", "<div>"}) {
    jobs.push_back({repeat(unit, mib / unit.size())});
  }
  for (auto& job : jobs) {
    // The attributes are used only by pthread_create, so destroying them right after the call is
    // allowed.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, mib), 0);
    pthread_t thread;
    // A lambda with no captures converts to the plain function pointer that pthread_create needs.
    // The job is passed through the void* instead.
    const auto run = [](void* data) -> void* {
      auto* job = static_cast<Job*>(data);
      job->imported = convertHtmlToNSAttributedString(job->html).has_value();
      return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    pthread_attr_destroy(&attributes);
    // Joining before the next iteration keeps job alive, and jobs is not resized while a thread
    // holds a pointer into it.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    EXPECT_TRUE(job.imported) << job.html.substr(0, 20);
  }
}

}  // namespace
}  // namespace tolvane
