// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/CssValues.h"
#include "support/HtmlImporter.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "tolvane/support/StringHelpers.h"

namespace {

using namespace tolvane;
using Kind = StyledText::ParagraphKind;
// These bytes are what the importer puts inside a paragraph where <br> or a newline in <pre>
// breaks a line. plainText() shows them as "\n", as the expected strings below show.
const std::string kLineSeparator = "\xE2\x80\xA8";

// A failed conversion becomes a test failure that shows the HTML. The empty StyledText returned
// keeps the caller's checks running instead of crashing.
StyledText import(const std::string& html) {
  auto result = convertHtmlToNSAttributedString(html);
  EXPECT_TRUE(result) << html;
  return result.value_or(StyledText{});
}

std::vector<std::string> paragraphTexts(const StyledText& t) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < t.paragraphs.size(); ++i) out.push_back(t.paragraphText(i));
  return out;
}

// Paragraphs tile the text, separated by "\n"; runs are ordered, disjoint and inside the text.
void expectConsistent(const StyledText& t) {
  // `at` is where the next paragraph must start: the previous paragraph's end plus one for its
  // "\n". For example, lengths 5 and 3 must start at 0 and 6, leaving at = 10. Then at - 1 = 9
  // must equal the text size, so no separator follows the last paragraph.
  std::size_t at = 0;
  for (const auto& p : t.paragraphs) {
    EXPECT_EQ(p.start, at);
    at = p.start + p.length + 1;
  }
  if (!t.paragraphs.empty()) {
    EXPECT_EQ(at - 1, t.text.size());
  }
  // `end` is where the previous run stopped. A run may start exactly there, since adjacent runs
  // are allowed, but not before it, since that would overlap. Runs of length zero fail.
  std::size_t end = 0;
  for (const auto& r : t.runs) {
    EXPECT_GE(r.start, end);
    EXPECT_GT(r.length, 0u);
    end = r.start + r.length;
    EXPECT_LE(end, t.text.size());
  }
}

TEST(HtmlImport, ParagraphsLineBreaksAndWhitespace) {
  const auto t =
      import("<p>First   paragraph\n spread\tout</p><p>Second<br>line two<br/>line three</p><div>Third</div>");
  EXPECT_EQ(paragraphTexts(t), (std::vector<std::string>{
                                   "First paragraph spread out",
                                   "Second" + kLineSeparator + "line two" + kLineSeparator + "line three", "Third"}));
  // plainText() turns each line separator into "\n", so it joins paragraph breaks and line breaks
  // alike.
  EXPECT_EQ(t.plainText(), "First paragraph spread out\nSecond\nline two\nline three\nThird");
  expectConsistent(t);

  // Empty blocks make no empty paragraphs; <pre> keeps its spacing.
  const auto u = import("<div><div></div><p> </p>text</div><pre>a  b\n  c</pre>");
  EXPECT_EQ(paragraphTexts(u), (std::vector<std::string>{"text", "a  b" + kLineSeparator + "  c"}));
  EXPECT_EQ(u.paragraphs[1].kind, Kind::preformatted);
  expectConsistent(u);
}

TEST(HtmlImport, HeadingsAndLists) {
  const auto t = import(
      "<h1>Title</h1><h3>Sub</h3><ul><li>one</li><li>two<ol start=\"4\"><li>four</li><li>five</li></ol></li>"
      "</ul><ol><li>first</li><li value=\"10\">tenth</li><li>eleventh</li></ol><p>after</p>");
  // The ten paragraphs are two headings, seven list items and the closing paragraph. ASSERT stops
  // the test before the indexing below could run past the end.
  ASSERT_EQ(t.paragraphs.size(), 10u) << t.text;
  EXPECT_EQ(t.paragraphs[0].kind, Kind::heading);
  EXPECT_EQ(t.paragraphs[0].headingLevel, 1);
  EXPECT_EQ(t.paragraphs[1].headingLevel, 3);
  struct Item {
    const char* text;
    int depth;
    bool ordered;
    std::int64_t ordinal;
  };
  // Depth counts list nesting, so the <ol> inside the second item sits at depth 2. Unordered items
  // carry ordinal 0. Ordered items count from start="4", or from 1 by default. A value attribute
  // resets the count, so the items after it continue from it: 10, then 11.
  const Item items[] = {{"one", 1, false, 0},  {"two", 1, false, 0},   {"four", 2, true, 4},     {"five", 2, true, 5},
                        {"first", 1, true, 1}, {"tenth", 1, true, 10}, {"eleventh", 1, true, 11}};
  for (std::size_t i = 0; i < std::size(items); ++i) {
    const auto& p = t.paragraphs[i + 2];
    EXPECT_EQ(t.paragraphText(i + 2), items[i].text);
    EXPECT_EQ(p.kind, Kind::listItem) << items[i].text;
    EXPECT_EQ(p.listDepth, items[i].depth) << items[i].text;
    EXPECT_EQ(p.ordered, items[i].ordered) << items[i].text;
    EXPECT_EQ(p.ordinal, items[i].ordinal) << items[i].text;
  }
  // "after" follows both lists and is a plain paragraph at depth 0, so list state does not carry
  // over to it.
  EXPECT_EQ(t.paragraphs[9].kind, Kind::paragraph);
  EXPECT_EQ(t.paragraphs[9].listDepth, 0);
  // Headings read as bold.
  ASSERT_FALSE(t.runs.empty());
  EXPECT_EQ(t.runText(0), "Title");
  EXPECT_TRUE(t.runs[0].bold);
  expectConsistent(t);
}

TEST(HtmlImport, InlineFormattingAndLinks) {
  const auto t = import(
      "<p>plain <b>bold</b> <i>italic</i> <u>under</u> <strong><em>both</em></strong> "
      "<span style=\"font-weight:700; text-decoration: underline\">styled</span> "
      "<a href=\" https://example.invalid/x?a=1&amp;b=2 \">a link</a> "
      "<a href=\"javascript:alert(1)\">js</a> <a name=\"anchor\">no href</a></p>");
  struct Expected {
    const char* text;
    bool bold, italic, underline;
    const char* link;
  };
  // Only formatted or linked text makes runs, which is why there are seven. "plain", the spaces
  // between the elements and the anchor with only a name make none. Nested <strong><em> merge into
  // one bold-italic run. An inline style with weight 700 and underline counts like <b> with <u>.
  // The href is trimmed of its surrounding spaces and has its &amp; decoded.
  const Expected expected[] = {
      {"bold", true, false, false, ""},
      {"italic", false, true, false, ""},
      {"under", false, false, true, ""},
      {"both", true, true, false, ""},
      {"styled", true, false, true, ""},
      {"a link", false, false, false, "https://example.invalid/x?a=1&b=2"},
      {"js", false, false, false, "javascript:alert(1)"},
  };
  ASSERT_EQ(t.runs.size(), std::size(expected)) << t.text;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(t.runText(i), expected[i].text);
    EXPECT_EQ(t.runs[i].bold, expected[i].bold) << expected[i].text;
    EXPECT_EQ(t.runs[i].italic, expected[i].italic) << expected[i].text;
    EXPECT_EQ(t.runs[i].underline, expected[i].underline) << expected[i].text;
    EXPECT_EQ(t.runs[i].link, expected[i].link) << expected[i].text;
  }
  EXPECT_EQ(t.text, "plain bold italic under both styled a link js no href");
  expectConsistent(t);
}

TEST(HtmlImport, HiddenAndActiveContentNeverReachesTheText) {
  const auto t = import(
      "<html><head><title>HEADTITLE</title><meta charset=utf-8><script>var x='SCRIPT1';</script></head>"
      "<body><script>document.write('SCRIPT2')</script><noscript>NOSCRIPT</noscript>"
      "<style>.a{}</style><p>visible</p><form action=\"/x\"><input value=\"FORMINPUT\">FORMTEXT"
      "<button>BUTTON</button></form><div style=\"display:none\">PREHEADER</div><span hidden>HIDDEN</span>"
      "<template>TEMPLATE</template><svg><text>SVGTEXT</text></svg><iframe src=\"x\">IFRAME</iframe>"
      "<img src=\"cid:logo\" alt=\"Company logo\"><img src=\"x.png\"><!-- COMMENT --></body></html>");
  // Head content, scripts, noscript, styles, form inputs and text, display:none and hidden
  // elements, templates, svg text, iframe bodies and comments all yield nothing. An image yields
  // its alt text after a line break, and an image without alt yields nothing.
  EXPECT_EQ(t.plainText(), "visible\nCompany logo");
}

TEST(HtmlImport, NothingIsEverFetched) {
  // The loopback server answers any path, so a fetch of any referenced resource would succeed and
  // be counted rather than fail unseen.
  nimbrel::test::LoopbackServer server;
  server.server().Get(".*",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  server.start();
  const std::string base = server.url("/");
  // Every external reference points at this server: stylesheet link, script src, @import, CSS
  // background url, base href, body background, img src and srcset, picture source, iframe, video
  // poster, object data and the anchor.
  const std::string html = "<html><head><link rel=\"stylesheet\" href=\"" + base + "style.css\"><script src=\"" + base +
                           "script.js\"></script><style>@import url(" + base + "import.css); body{background:url(" +
                           base + "bg.png)}</style><base href=\"" + base + "\"></head><body background=\"" + base +
                           "body.png\">"
                           "<img src=\"" +
                           base + "pixel.gif\" alt=\"Tracking pixel\"> <img srcset=\"" + base +
                           "a.png 2x\">"
                           " <picture><source srcset=\"" +
                           base + "b.webp\"><img src=\"" + base +
                           "b.png\" alt=\"pic\"></picture>"
                           "<iframe src=\"" +
                           base + "frame\"></iframe><video poster=\"" + base +
                           "poster.png\"></video>"
                           "<object data=\"" +
                           base + "obj\"></object> <a href=\"" + base + "link\">link</a></body></html>";
  const auto t = import(html);
  // Only alt texts and link text reach the output. The anchor's href is kept as written on its run
  // but is never requested.
  EXPECT_EQ(t.plainText(), "Tracking pixel pic link");
  ASSERT_EQ(t.runs.size(), 1u);
  EXPECT_EQ(t.runs[0].link, base + "link");
  // Any stray request has been answered before counting.
  ASSERT_TRUE(nimbrel::test::waitUntilQuiet());
  EXPECT_EQ(server.requestCount(), 0);
}

TEST(HtmlImport, BrokenMarkupStillGivesText) {
  // Every case must give text and still satisfy expectConsistent. Unclosed and misnested tags
  // close implicitly. Table cells are joined by a space. &amp decodes without its semicolon, hex
  // and decimal references decode, and an unknown entity stays literal. A block inside a link
  // still gives its text. Empty, blank and comment-only input give an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"<p><b>bold <i>both</p> after", "bold both\nafter"},
      {"<div><span>unclosed", "unclosed"},
      {"text</div></p></b>more", "text\nmore"},  // a stray </p> opens and closes an empty paragraph
      {"<table><tr><td>a<td>b</table>", "a b"},
      {"<<<>>> &amp &lt;tag&gt; &#x41;&#66; &nosuch;", "<<<>>> & <tag> AB &nosuch;"},
      {"<p>caf&eacute; &mdash; \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 &nbsp;!</p>",
       "caf\xC3\xA9 \xE2\x80\x94 \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC2\xA0!"},
      {"<a href=\"x\"><p>block in link</p></a>", "block in link"},
      {"", ""},
      {"   ", ""},
      {"<!-- only a comment", ""},
      {"plain text, no tags", "plain text, no tags"},
  };
  for (const auto& [html, text] : cases) {
    const auto t = import(html);
    EXPECT_EQ(t.plainText(), text) << html;
    expectConsistent(t);
  }
  // Embedded NUL bytes are dropped by the parser, not treated as the end of the text.
  const auto nul = import(std::string("a\0b", 3));
  EXPECT_EQ(nul.text.find('\0'), std::string::npos);
}

TEST(HtmlImport, DeepNestingIsFlattenedNotFatal) {
  // Nesting this deep used to cost minutes in the parser, and nested tables overflowed its stack.
  for (const char* level : {"<div><b>", "<table><tr><td>", "<ul><li>"}) {
    std::string html = "<p>top</p>";
    // Each pattern nests 100,000 levels deep. The text at the bottom must still come out as its
    // own paragraph after "top", with the italic "end" kept.
    for (int i = 0; i < 100000; ++i) html += level;
    html += "deep <i>end</i>";
    const auto t = import(html);
    EXPECT_EQ(t.plainText(), "top\ndeep end") << level;
  }
  // Ordinary depths keep their structure.
  std::string html;
  // At 100 nested divs the list item keeps its kind. The 600 trailing <br> add no paragraph,
  // leaving exactly one.
  for (int i = 0; i < 100; ++i) html += "<div>";
  html += "<ul><li>item</li></ul>";
  for (int i = 0; i < 600; ++i) html += "<br>";
  const auto t = import(html);
  ASSERT_EQ(t.paragraphs.size(), 1u);
  EXPECT_EQ(t.paragraphs[0].kind, Kind::listItem);
}

TEST(HtmlImport, ManyAttributesAreCappedNotFatal) {
  // Each attribute used to be compared with all before it: 200,000 took minutes.
  std::string attributes;
  // The same 200,000 attributes go on both tags below.
  for (int i = 0; i < 200000; ++i) attributes += " data-x" + std::to_string(i) + "=\"v\"";
  const auto t =
      import("<p>top</p><p><b style=\"font-style: italic\"" + attributes +
             " href=\"https://late.test/\">bold</b> <a href=\"https://shop.test/\"" + attributes + ">link</a></p>");
  EXPECT_EQ(t.plainText(), "top\nbold link");
  ASSERT_EQ(t.runs.size(), 2u);
  EXPECT_TRUE(t.runs[0].bold);
  EXPECT_TRUE(t.runs[0].italic);  // the first attributes still count
  EXPECT_EQ(t.runs[1].link, "https://shop.test/");
}

TEST(HtmlImport, TextThatCannotBeDecodedFailsWithOneLine) {
  // Stdout is captured to check the failure report. The input holds bytes that cannot be decoded,
  // so the result must be empty, and the output must be a single line whose only newline is its
  // last character.
  testing::internal::CaptureStdout();
  const auto result = convertHtmlToNSAttributedString("<p>bad \xC3\x28 byte</p>");
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(result);
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

TEST(HtmlImport, BodyRuleOfALeadingStyleBecomesTheBase) {
  // The base style comes from the "BODY, td" rule of this leading style element. The selector
  // matches despite its case and the list it sits in. The first family in the list is taken with
  // its quotes removed. A color of #336699 becomes 0x33, 0x66, 0x99. "!important" does not stop
  // center from being read. A unitless line-height of 1.5 becomes a multiple and leaves the
  // absolute lineHeight empty.
  const auto t = import(
      "<style>/* c */ p{color:red} @media (max-width:600px){body{color:blue}} BODY, td {font-family: \"Oriel Sans\", "
      "Arlen Sans; font-size: 15px; color: #336699; line-height: 1.5; text-align: center !important}</style><p>x</p>");
  ASSERT_TRUE(t.base.fontFamily);
  EXPECT_EQ(*t.base.fontFamily, "Oriel Sans");
  EXPECT_EQ(t.base.fontSize, 15.0);
  EXPECT_EQ(t.base.color, (TextColor{0x33, 0x66, 0x99, 1.0}));
  EXPECT_EQ(t.base.lineHeightMultiple, 1.5);
  EXPECT_FALSE(t.base.lineHeight);
  EXPECT_EQ(t.base.alignment, TextAlignment::center);

  // A style element after the text is not leading, and only the first style element counts.
  EXPECT_EQ(import("<p>x</p><style>body{color:red}</style>").base, BaseStyle{});
  // Here the first style element has no body rule, and the body rule in the second one is still
  // ignored.
  EXPECT_EQ(import("<style>p{}</style><style>body{color:red}</style>x").base, BaseStyle{});
}

TEST(HtmlImport, CssConversionPrefixesTheBodyRule) {
  // cssPrefix writes the family in single quotes, the size with one decimal place (17 becomes
  // 17.0px) and the line height in whole px. A line height of 0 is still written out as 0px.
  const Font halvard{"Halvard", 17};
  EXPECT_EQ(cssPrefix(halvard, "gray", 22, "left"),
            "<style>body{font-family: 'Halvard'; font-size:17.0px; color: gray; line-height: 22px; "
            "text-align: left; }</style>");
  EXPECT_EQ(cssPrefix(Font{"Merrow Mono", 13.5}, "#fff", 0, "right"),
            "<style>body{font-family: 'Merrow Mono'; font-size:13.5px; color: #fff; line-height: 0px; "
            "text-align: right; }</style>");

  // The prefix is put in front of the HTML and read back as the base style: "gray" becomes 128,
  // 128, 128, and 22 becomes an absolute lineHeight rather than a multiple.
  const auto t = convertHtmlToAttributedStringWithCSS("<p>Hello <b>you</b></p>", halvard, "gray", 22, "left");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->plainText(), "Hello you");
  EXPECT_EQ(t->base.fontFamily, "Halvard");
  EXPECT_EQ(t->base.fontSize, 17.0);
  EXPECT_EQ(t->base.color, (TextColor{128, 128, 128, 1.0}));
  EXPECT_EQ(t->base.lineHeight, 22.0);
  EXPECT_EQ(t->base.alignment, TextAlignment::left);

  // Without a font it is the plain conversion.
  const auto plain = convertHtmlToAttributedStringWithCSS("<p>Hi</p>", std::nullopt, "gray", 22, "left");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->base, BaseStyle{});
}

TEST(HtmlImport, CssColours) {
  // Three-digit hex doubles each digit, so #abc becomes aa, bb, cc. Each rgb component is clamped
  // to 0..255, and a percentage scales to 255: 300 becomes 255, -5 becomes 0 and 100% becomes 255.
  // Names match in any case. "transparent" is black with alpha 0. Wrong digit counts, bad hex, a
  // missing parenthesis, unknown names and the empty string all give no colour.
  const std::pair<const char*, std::optional<TextColor>> cases[] = {
      {"#abc", TextColor{0xaa, 0xbb, 0xcc, 1}},
      {"#A0B0C0", TextColor{0xa0, 0xb0, 0xc0, 1}},
      {"rgb(1, 2, 3)", TextColor{1, 2, 3, 1}},
      {"rgba(1,2,3,0.5)", TextColor{1, 2, 3, 0.5}},
      {"rgb(300 -5 100%)", TextColor{255, 0, 255, 1}},
      {"Grey", TextColor{128, 128, 128, 1}},
      {"#12", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"notacolour", std::nullopt},
      {"#ggg", std::nullopt},
      {"rgb(1,2,3", std::nullopt},
      {"", std::nullopt},
      {"rebeccapurple", TextColor{0x66, 0x33, 0x99, 1}},
      {"LightGoldenrodYellow", TextColor{0xfa, 0xfa, 0xd2, 1}},
      {"aliceblue", TextColor{0xf0, 0xf8, 0xff, 1}},
      {"yellowgreen", TextColor{0x9a, 0xcd, 0x32, 1}},
      {"papayawhip", TextColor{0xff, 0xef, 0xd5, 1}},
      {"darkslategrey", TextColor{0x2f, 0x4f, 0x4f, 1}},
      {"transparent", TextColor{0, 0, 0, 0}},
      {"grey50", std::nullopt},
  };
  for (const auto& [text, colour] : cases) EXPECT_EQ(css::parseColor(text), colour) << text;
}

}  // namespace
