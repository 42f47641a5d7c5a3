// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "StyledTextBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "CssValues.h"

namespace tolvane {

namespace {

using css::isSpace;
using css::lower;
using css::parseAlignment;
using css::parseNumber;
using css::trim;

// Character formatting that each element frame copies from its parent and may change; the link is
// the trimmed href.
struct InlineStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string link;
  // Plain text gets no Run, so runs cover only formatted spans.
  bool plain() const { return !bold && !italic && !underline && link.empty(); }
  bool sameAs(const StyledText::Run& run) const {
    return run.bold == bold && run.italic == italic && run.underline == underline && run.link == link;
  }
};

constexpr const char kLineSeparator[] = "\xE2\x80\xA8";  // U+2028

// Elements whose whole subtree is dropped: enter() answers false, so none of their children are
// visited.
bool isSkipped(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_OUTPUT:
    case GUMBO_TAG_PROGRESS:
    case GUMBO_TAG_METER:
      return true;
    default:
      return false;
  }
}

// Entering or leaving any of these requests a paragraph break.
bool isBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_LEGEND:
      return true;
    default:
      return false;
  }
}

// Zero means no heading, and enter() uses the result directly as a condition.
int headingLevel(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_H1:
      return 1;
    case GUMBO_TAG_H2:
      return 2;
    case GUMBO_TAG_H3:
      return 3;
    case GUMBO_TAG_H4:
      return 4;
    case GUMBO_TAG_H5:
      return 5;
    case GUMBO_TAG_H6:
      return 6;
    default:
      return 0;
  }
}

const char* attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attr = gumbo_get_attribute(&element.attributes, name);
  return attr ? attr->value : nullptr;
}

std::optional<std::int64_t> parseInteger(const char* text) {
  // Unlike the whole-text readers, this reads leading digits after trimming and an optional plus,
  // so " 3abc" gives 3. Null, no digits or overflow give no value.
  if (!text) return std::nullopt;
  std::string_view s = trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || ptr == s.data()) return std::nullopt;
  return value;
}

// What one element contributes to the paragraphs that start inside it.
struct BlockFrame {
  // Copied from the parent frame, so a heading level or alignment holds for every paragraph begun
  // inside the element.
  int headingLevel = 0;
  bool preformatted = false;
  std::optional<TextAlignment> alignment;
};

struct ListFrame {
  // next is the ordinal of the following li: 1, or the ol's start attribute, moved by any li value
  // attribute.
  bool ordered = false;
  std::int64_t next = 1;
};

// Writes into the StyledText. Breaks and spaces are only recorded as pending and are written when
// the next visible text arrives, so empty blocks and trailing whitespace leave nothing behind.
class Builder {
 public:
  explicit Builder(StyledText& out) : out_(out) {}

  // A break before the next text: a new paragraph, or a line break inside the current one.
  void requestParagraph() { pendingParagraph_ = true; }
  void requestLineBreak() {
    // With a paragraph break pending, the new paragraph already starts a fresh line, so the line
    // break is dropped. Otherwise each br adds one, and two br give two separators.
    if (!pendingParagraph_) ++pendingLines_;
  }

  void text(std::string_view chunk, const InlineStyle& style, const BlockFrame& block, bool preformatted) {
    if (preformatted) {
      // Keep every character; "\n" becomes a line break.
      std::size_t start = 0;
      // With "a\n\nb", the first "\n" leaves one pending line and the empty second line adds
      // another. "b" is then written after two U+2028 separators.
      while (start <= chunk.size()) {
        const std::size_t nl = std::min(chunk.find('\n', start), chunk.size());
        std::string_view line = chunk.substr(start, nl - start);
        // Drops a carriage return before the newline so "\r\n" counts as one break.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
          beginContent(block);
          append(line, style);
        }
        if (nl == chunk.size()) break;
        // Opening the paragraph first keeps beginContent from resetting the line count afterwards,
        // so a leading "\n" in a pre still gives an empty first line.
        if (!paragraphOpen_ || pendingParagraph_) beginContent(block);  // an empty first line still counts
        ++pendingLines_;
        start = nl + 1;
      }
      return;
    }
    std::size_t i = 0;
    // Whitespace collapses to at most one space, written only before the next word and never at a
    // line start, so "  a   b  " gives "a b".
    while (i < chunk.size()) {
      if (isSpace(chunk[i])) {
        // A run of collapsed whitespace keeps the formatting of its first character.
        if (!atLineStart() && !pendingSpace_) {
          pendingSpace_ = true;
          spaceStyle_ = style;
        }
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < chunk.size() && !isSpace(chunk[j])) ++j;
      beginContent(block);
      // The space keeps spaceStyle_, so in "<u>a </u>b" the space between the words is underlined.
      if (pendingSpace_ && !atLineStart()) append(" ", spaceStyle_);
      pendingSpace_ = false;
      append(chunk.substr(i, j - i), style);
      i = j;
    }
  }

  // Whitespace that separates table cells.
  void softSpace() {
    // Table cells are separated by one plain space, unless a space is already pending or nothing
    // stands on the line yet.
    if (!atLineStart() && !pendingSpace_) {
      pendingSpace_ = true;
      spaceStyle_ = InlineStyle{};
    }
  }

  void finish() {
    // A paragraph's length is only set when the next one begins or here, so the last paragraph
    // needs this call.
    if (paragraphOpen_) out_.paragraphs.back().length = out_.text.size() - out_.paragraphs.back().start;
  }

  // Sets the marker of the next list item paragraph.
  void setListItem(int depth, bool ordered, std::int64_t ordinal) {
    // Held until the next paragraph begins, which then becomes a list item.
    listItemPending_ = true;
    listOrdered_ = ordered;
    listOrdinal_ = ordinal;
    listDepth_ = depth;
  }
  void setListDepth(int depth) { listDepth_ = depth; }

 private:
  // True when nothing has been written on the current line or a break is pending; pending spaces
  // are suppressed there.
  bool atLineStart() const { return !paragraphOpen_ || pendingParagraph_ || pendingLines_ > 0 || lineEmpty_; }

  void beginContent(const BlockFrame& block) {
    // Starting a paragraph sets the previous one's length before writing the "\n" that separates
    // them, so no length includes that newline. The first paragraph has no newline before it.
    if (!paragraphOpen_ || pendingParagraph_) {
      if (paragraphOpen_) {
        out_.paragraphs.back().length = out_.text.size() - out_.paragraphs.back().start;
        out_.text += '\n';
      }
      StyledText::Paragraph paragraph;
      paragraph.start = out_.text.size();
      paragraph.headingLevel = block.headingLevel;
      paragraph.alignment = block.alignment;
      paragraph.listDepth = listDepth_;
      // A pending list item takes precedence over a heading, and a heading over preformatted text.
      if (listItemPending_) {
        paragraph.kind = StyledText::ParagraphKind::listItem;
        paragraph.ordered = listOrdered_;
        paragraph.ordinal = listOrdered_ ? listOrdinal_ : 0;
        listItemPending_ = false;
      } else if (block.headingLevel > 0) {
        paragraph.kind = StyledText::ParagraphKind::heading;
      } else if (block.preformatted) {
        paragraph.kind = StyledText::ParagraphKind::preformatted;
      }
      out_.paragraphs.push_back(paragraph);
      paragraphOpen_ = true;
      pendingParagraph_ = false;
      // Line breaks, spaces and line state left over from before the new paragraph are discarded.
      pendingLines_ = 0;
      pendingSpace_ = false;
      lineEmpty_ = true;
    }
    // Breaks inside an open paragraph are written as U+2028, which plainText() turns into "\n".
    while (pendingLines_ > 0) {
      out_.text += kLineSeparator;
      --pendingLines_;
      pendingSpace_ = false;
      lineEmpty_ = true;
    }
  }

  void append(std::string_view chunk, const InlineStyle& style) {
    const std::size_t start = out_.text.size();
    out_.text.append(chunk);
    lineEmpty_ = false;
    if (style.plain()) return;
    if (!out_.runs.empty()) {
      auto& last = out_.runs.back();
      // A run grows only when the chunk starts exactly where it ends, with the same formatting. In
      // "<b>a</b> <b>b</b>", the plain space between them leaves two runs.
      if (last.start + last.length == start && style.sameAs(last)) {
        last.length += chunk.size();
        return;
      }
    }
    out_.runs.push_back({start, chunk.size(), style.bold, style.italic, style.underline, style.link});
  }

  StyledText& out_;
  bool paragraphOpen_ = false;
  bool pendingParagraph_ = false;
  int pendingLines_ = 0;
  bool pendingSpace_ = false;
  bool lineEmpty_ = true;
  InlineStyle spaceStyle_;
  bool listItemPending_ = false;
  bool listOrdered_ = false;
  std::int64_t listOrdinal_ = 0;
  int listDepth_ = 0;
};

// Applies an element's inline style attribute. Answers false when the element is hidden.
bool applyStyleAttribute(const char* styleAttribute, InlineStyle& style, BlockFrame& block) {
  if (!styleAttribute) return true;
  // display:none or visibility:hidden make this answer false, and enter() then drops the whole
  // subtree.
  bool visible = true;
  css::forEachDeclaration(styleAttribute, [&](const std::string& property, std::string_view value) {
    // Values are lowered first, so "BOLD" or "Italic" match too.
    const std::string v = lower(value);
    if (property == "display" && v == "none") {
      visible = false;
    } else if (property == "visibility" && v == "hidden") {
      visible = false;
    } else if (property == "font-weight") {
      // A numeric weight of 600 or more is bold and lower is not; a value none of these branches
      // reads leaves the inherited weight.
      if (v == "bold" || v == "bolder") {
        style.bold = true;
      } else if (v == "normal" || v == "lighter") {
        style.bold = false;
      } else if (auto weight = parseNumber(v)) {
        style.bold = *weight >= 600;
      }
    } else if (property == "font-style") {
      // "italic" or any value beginning with "oblique", such as "oblique 10deg", sets italic; any
      // other value clears it.
      style.italic = v == "italic" || v.rfind("oblique", 0) == 0;
    } else if (property == "text-decoration" || property == "text-decoration-line") {
      // When a value names both, underline wins; a value naming neither leaves the inherited
      // underline.
      if (v.find("underline") != std::string::npos) {
        style.underline = true;
      } else if (v.find("none") != std::string::npos) {
        style.underline = false;
      }
    } else if (property == "text-align") {
      if (auto alignment = parseAlignment(v)) block.alignment = alignment;
    }
  });
  return visible;
}

// One element on the explicit stack. nextChild resumes the walk over its children, so nesting
// depth grows a vector rather than the call stack.
struct Frame {
  explicit Frame(const GumboNode* n) : node(n) {}
  const GumboNode* node;
  unsigned int nextChild = 0;
  InlineStyle style;
  BlockFrame block;
  bool preformatted = false;
  bool isBlock = false;
  bool isList = false;
  bool isCell = false;
};

// Walks the tree depth first, turns each accepted element into a frame of formatting, and feeds
// text to the Builder. It also records whether text came before the first style element.
class Walker {
 public:
  explicit Walker(StyledText& out) : out_(out), builder_(out) {}

  void run(const GumboNode* root) {
    std::vector<Frame> stack;
    stack.emplace_back(root);
    while (!stack.empty()) {
      // top is not used after the push_back below, which may reallocate the stack.
      Frame& top = stack.back();
      const GumboNode* node = top.node;
      const GumboVector* children = node->type == GUMBO_NODE_ELEMENT    ? &node->v.element.children
                                    : node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                        : nullptr;
      // leave() runs after the last child, and only for frames that enter() accepted.
      if (!children || top.nextChild >= children->length) {
        leave(top);
        stack.pop_back();
        continue;
      }
      const auto* child = static_cast<const GumboNode*>(children->data[top.nextChild++]);
      switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
          const char* text = child->v.text.text;
          if (text) builder_.text(text, top.style, top.block, top.preformatted);
          // Whitespace-only nodes do not count as text preceding a style element.
          if (child->type != GUMBO_NODE_WHITESPACE) sawText_ = true;
          break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
          Frame frame(child);
          frame.style = top.style;
          frame.block = top.block;
          frame.preformatted = top.preformatted;
          if (enter(frame)) stack.push_back(std::move(frame));
          break;
        }
        default:
          break;  // comments and the doctype
      }
    }
    builder_.finish();
  }

 private:
  // Sets up the frame of an element; false when its content never reaches the text.
  bool enter(Frame& frame) {
    const GumboElement& element = frame.node->v.element;
    const GumboTag tag = element.tag;
    if (frame.node->type == GUMBO_NODE_TEMPLATE) return false;
    if (tag == GUMBO_TAG_STYLE) {
      noteStyleElement(element);
      return false;
    }
    if (tag == GUMBO_TAG_HEAD) {
      // Nothing of the head reaches the text; only its style elements are read.
      for (unsigned int i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_STYLE) {
          noteStyleElement(child->v.element);
        }
      }
      return false;
    }
    // Anything outside the HTML namespace is dropped with its subtree.
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || isSkipped(tag)) return false;
    if (attribute(element, "hidden")) return false;
    // The style attribute is applied before the tag's own formatting, so <b
    // style="font-weight:normal"> stays bold. The align attribute below then overrides text-align
    // from the style attribute.
    if (!applyStyleAttribute(attribute(element, "style"), frame.style, frame.block)) return false;
    if (const char* align = attribute(element, "align")) {
      if (auto alignment = parseAlignment(align)) frame.block.alignment = alignment;
    }

    switch (tag) {
      case GUMBO_TAG_B:
      case GUMBO_TAG_STRONG:
      case GUMBO_TAG_TH:
        frame.style.bold = true;
        break;
      case GUMBO_TAG_I:
      case GUMBO_TAG_EM:
      case GUMBO_TAG_CITE:
      case GUMBO_TAG_VAR:
      case GUMBO_TAG_DFN:
      case GUMBO_TAG_ADDRESS:
        frame.style.italic = true;
        break;
      case GUMBO_TAG_U:
      case GUMBO_TAG_INS:
        frame.style.underline = true;
        break;
      case GUMBO_TAG_A:
        if (const char* href = attribute(element, "href")) frame.style.link = std::string(trim(href));
        break;
      case GUMBO_TAG_CENTER:
        // center overrides both the align attribute and text-align.
        frame.block.alignment = TextAlignment::center;
        break;
      case GUMBO_TAG_PRE:
      case GUMBO_TAG_LISTING:
      case GUMBO_TAG_XMP:
      case GUMBO_TAG_PLAINTEXT:
        frame.preformatted = true;
        frame.block.preformatted = true;
        break;
      case GUMBO_TAG_BR:
        // A br counts as text for the style rule and gets no frame, so leave() never runs for it.
        sawText_ = true;
        builder_.requestLineBreak();
        return false;
      case GUMBO_TAG_IMG: {
        const char* alt = attribute(element, "alt");
        // The alt text is written as normal, not preformatted, text with the image's formatting;
        // an empty alt writes nothing.
        if (alt && *alt) {
          builder_.text(alt, frame.style, frame.block, false);
          sawText_ = true;
        }
        return false;
      }
      case GUMBO_TAG_TD:
        frame.isCell = true;
        builder_.softSpace();
        break;
      default:
        break;
    }
    // Headings are bold even if their style attribute set a lighter weight.
    if (int level = headingLevel(tag)) {
      frame.block.headingLevel = level;
      frame.style.bold = true;
    }
    if (tag == GUMBO_TAG_TH) {
      frame.isCell = true;
      builder_.softSpace();
    }

    frame.isBlock = isBlock(tag);
    // Breaks are requested on entry and again in leave(), so text after a block starts a new
    // paragraph.
    if (frame.isBlock) builder_.requestParagraph();
    // List depth equals the count of open ul, ol, menu and dir elements.
    if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_MENU || tag == GUMBO_TAG_DIR) {
      frame.isList = true;
      ListFrame list;
      list.ordered = tag == GUMBO_TAG_OL;
      if (list.ordered) {
        if (auto start = parseInteger(attribute(element, "start"))) list.next = *start;
      }
      lists_.push_back(list);
      builder_.setListDepth(static_cast<int>(lists_.size()));
    }
    if (tag == GUMBO_TAG_LI) {
      const bool ordered = !lists_.empty() && lists_.back().ordered;
      std::int64_t ordinal = 0;
      if (!lists_.empty()) {
        // A value attribute resets the counter. With <ol start="3">, the items read 3, then 10 for
        // <li value="10">, then 11. The counter stops at INT64_MAX. An li outside any list is
        // unordered, with ordinal 0 and depth 1.
        if (auto value = parseInteger(attribute(element, "value"))) lists_.back().next = *value;
        ordinal = lists_.back().next;
        if (lists_.back().next < INT64_MAX) ++lists_.back().next;
      }
      builder_.setListItem(static_cast<int>(std::max<std::size_t>(lists_.size(), 1)), ordered, ordinal);
    }
    return true;
  }

  void leave(const Frame& frame) {
    if (frame.isList) {
      // Popping restores the enclosing list's depth for later paragraphs.
      lists_.pop_back();
      builder_.setListDepth(static_cast<int>(lists_.size()));
    }
    if (frame.isBlock) builder_.requestParagraph();
    // A cell also adds a separating space after its content.
    if (frame.isCell) builder_.softSpace();
  }

  // The body rule of the first style element counts, when no text came before it.
  void noteStyleElement(const GumboElement& element) {
    // Only the first style element is ever considered, even when text before it means its rules
    // are not read.
    if (styleSeen_) return;
    styleSeen_ = true;
    if (!sawText_) readStyleElement(element);
  }

  void readStyleElement(const GumboElement& element) {
    std::string sheet;
    for (unsigned int i = 0; i < element.children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
      // The text children are joined into one sheet and handed to css::applyBodyRules, which
      // writes into the result's base.
      if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA) {
        sheet += child->v.text.text;
      }
    }
    css::applyBodyRules(sheet, out_.base);
  }

  StyledText& out_;
  Builder builder_;
  std::vector<ListFrame> lists_;
  bool styleSeen_ = false;
  bool sawText_ = false;
};

}  // namespace

StyledText StyledTextBuilder::build(const GumboNode* document) {
  // Each call builds a fresh StyledText from the given document node.
  StyledText result;
  Walker(result).run(document);
  return result;
}

}  // namespace tolvane
