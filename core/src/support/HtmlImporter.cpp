#include "HtmlImporter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <gumbo.h>

#include "tolvane/platform/Utf8.h"

namespace tolvane {

// ---- small text utilities ----

namespace {

bool isCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isCssSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isCssSpace(s.back())) s.remove_suffix(1);
  return s;
}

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

std::optional<double> parseNumber(std::string_view s, std::string_view* unit = nullptr) {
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
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  if (unit) *unit = trim(s.substr(i));
  return value;
}

// Splits declarations "a: b; c: d" into lower-case property names and trimmed values.
template <class F>
void forEachDeclaration(std::string_view block, F&& f) {
  while (!block.empty()) {
    const std::size_t end = std::min(block.find(';'), block.size());
    const std::string_view declaration = block.substr(0, end);
    block.remove_prefix(std::min(end + 1, block.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = lower(trim(declaration.substr(0, colon)));
    std::string_view value = trim(declaration.substr(colon + 1));
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) value = trim(value.substr(0, bang));
    if (!property.empty() && !value.empty()) f(property, value);
  }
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

std::optional<double> parseFontSize(std::string_view value) {
  static constexpr std::pair<const char*, double> kKeywords[] = {
      {"xx-small", 9}, {"x-small", 10}, {"small", 13},   {"medium", 16},
      {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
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

std::string firstFontFamily(std::string_view value) {
  std::string_view first = value.substr(0, std::min(value.find(','), value.size()));
  first = trim(first);
  if (first.size() >= 2 && (first.front() == '\'' || first.front() == '"') && first.back() == first.front()) {
    first = first.substr(1, first.size() - 2);
  }
  return std::string(trim(first));
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::uint8_t clampChannel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

// ---- CSS ----

namespace css {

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
      color.alpha = std::clamp(unit == "%" ? *a / 100.0 : *a, 0.0, 1.0);
    }
    return color;
  }
  struct Named {
    const char* name;
    std::uint32_t rgb;
  };
  static constexpr Named kNamed[] = {
      {"black", 0x000000},     {"silver", 0xc0c0c0},    {"gray", 0x808080},      {"grey", 0x808080},
      {"white", 0xffffff},     {"maroon", 0x800000},    {"red", 0xff0000},       {"purple", 0x800080},
      {"fuchsia", 0xff00ff},   {"magenta", 0xff00ff},   {"green", 0x008000},     {"lime", 0x00ff00},
      {"olive", 0x808000},     {"yellow", 0xffff00},    {"navy", 0x000080},      {"blue", 0x0000ff},
      {"teal", 0x008080},      {"aqua", 0x00ffff},      {"cyan", 0x00ffff},      {"orange", 0xffa500},
      {"darkgray", 0xa9a9a9},  {"darkgrey", 0xa9a9a9},  {"lightgray", 0xd3d3d3}, {"lightgrey", 0xd3d3d3},
      {"dimgray", 0x696969},   {"dimgrey", 0x696969},   {"gainsboro", 0xdcdcdc}, {"whitesmoke", 0xf5f5f5},
      {"darkblue", 0x00008b},  {"darkred", 0x8b0000},   {"darkgreen", 0x006400}, {"lightblue", 0xadd8e6},
      {"steelblue", 0x4682b4}, {"royalblue", 0x4169e1}, {"slategray", 0x708090}, {"slategrey", 0x708090},
      {"brown", 0xa52a2a},     {"pink", 0xffc0cb},      {"gold", 0xffd700},      {"crimson", 0xdc143c},
      {"indigo", 0x4b0082},    {"violet", 0xee82ee},    {"tomato", 0xff6347},    {"coral", 0xff7f50},
      {"salmon", 0xfa8072},    {"beige", 0xf5f5dc},     {"ivory", 0xfffff0},     {"khaki", 0xf0e68c},
      {"darkorange", 0xff8c00}, {"dodgerblue", 0x1e90ff}, {"skyblue", 0x87ceeb}, {"seagreen", 0x2e8b57},
      {"forestgreen", 0x228b22}, {"midnightblue", 0x191970}, {"darkslategray", 0x2f4f4f},
      {"darkslategrey", 0x2f4f4f}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
  };
  for (const auto& named : kNamed) {
    if (v == named.name) {
      return TextColor{static_cast<std::uint8_t>(named.rgb >> 16), static_cast<std::uint8_t>((named.rgb >> 8) & 0xff),
                       static_cast<std::uint8_t>(named.rgb & 0xff), 1.0};
    }
  }
  if (v == "transparent") return TextColor{0, 0, 0, 0.0};
  return std::nullopt;
}

namespace {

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

bool selectorListHasBody(std::string_view selectors) {
  while (!selectors.empty()) {
    const std::size_t comma = std::min(selectors.find(','), selectors.size());
    if (iequals(trim(selectors.substr(0, comma)), "body")) return true;
    selectors.remove_prefix(std::min(comma + 1, selectors.size()));
  }
  return false;
}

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
    const std::size_t blockEnd = depth == 0 ? i - 1 : rest.size();
    const std::string_view block = rest.substr(open + 1, blockEnd - open - 1);
    if (!selectors.empty() && selectors.front() != '@' && selectorListHasBody(selectors) &&
        block.find('{') == std::string_view::npos) {
      applyDeclarations(block, style);
    }
    rest.remove_prefix(std::min(i, rest.size()));
  }
}

}  // namespace css

// ---- the document walk ----

namespace {

struct InlineStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string link;
  bool plain() const { return !bold && !italic && !underline && link.empty(); }
  bool sameAs(const StyledText::Run& run) const {
    return run.bold == bold && run.italic == italic && run.underline == underline && run.link == link;
  }
};

constexpr const char kLineSeparator[] = "\xE2\x80\xA8";  // U+2028

bool isSkipped(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_TITLE: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET: case GUMBO_TAG_FORM: case GUMBO_TAG_INPUT: case GUMBO_TAG_BUTTON: case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_OPTION: case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_KEYGEN: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH: case GUMBO_TAG_CANVAS: case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO: case GUMBO_TAG_MAP: case GUMBO_TAG_FRAMESET: case GUMBO_TAG_FRAME:
    case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_LINK: case GUMBO_TAG_META: case GUMBO_TAG_BASE: case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_AREA: case GUMBO_TAG_BGSOUND: case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_OUTPUT: case GUMBO_TAG_PROGRESS: case GUMBO_TAG_METER:
      return true;
    default:
      return false;
  }
}

bool isBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_HTML: case GUMBO_TAG_BODY: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_CENTER: case GUMBO_TAG_DD: case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR: case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_HR: case GUMBO_TAG_LI: case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU: case GUMBO_TAG_NAV: case GUMBO_TAG_OL: case GUMBO_TAG_P: case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_THEAD: case GUMBO_TAG_TBODY: case GUMBO_TAG_TFOOT: case GUMBO_TAG_TR: case GUMBO_TAG_UL:
    case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_LEGEND:
      return true;
    default:
      return false;
  }
}

int headingLevel(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_H1: return 1;
    case GUMBO_TAG_H2: return 2;
    case GUMBO_TAG_H3: return 3;
    case GUMBO_TAG_H4: return 4;
    case GUMBO_TAG_H5: return 5;
    case GUMBO_TAG_H6: return 6;
    default: return 0;
  }
}

const char* attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attr = gumbo_get_attribute(&element.attributes, name);
  return attr ? attr->value : nullptr;
}

std::optional<std::int64_t> parseInteger(const char* text) {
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
  int headingLevel = 0;
  bool preformatted = false;
  std::optional<TextAlignment> alignment;
};

struct ListFrame {
  bool ordered = false;
  std::int64_t next = 1;
};

class Builder {
 public:
  explicit Builder(StyledText& out) : out_(out) {}

  // A break before the next text: a new paragraph, or a line break inside the current one.
  void requestParagraph() { pendingParagraph_ = true; }
  void requestLineBreak() {
    if (!pendingParagraph_) ++pendingLines_;
  }

  void text(std::string_view chunk, const InlineStyle& style, const BlockFrame& block, bool preformatted) {
    if (preformatted) {
      // Keep every character; "\n" becomes a line break.
      std::size_t start = 0;
      while (start <= chunk.size()) {
        const std::size_t nl = std::min(chunk.find('\n', start), chunk.size());
        std::string_view line = chunk.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
          beginContent(block);
          append(line, style);
        }
        if (nl == chunk.size()) break;
        if (!paragraphOpen_ || pendingParagraph_) beginContent(block);  // an empty first line still counts
        ++pendingLines_;
        start = nl + 1;
      }
      return;
    }
    std::size_t i = 0;
    while (i < chunk.size()) {
      if (isCssSpace(chunk[i])) {
        // A run of collapsed whitespace keeps the formatting of its first character.
        if (!atLineStart() && !pendingSpace_) {
          pendingSpace_ = true;
          spaceStyle_ = style;
        }
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < chunk.size() && !isCssSpace(chunk[j])) ++j;
      beginContent(block);
      if (pendingSpace_ && !atLineStart()) append(" ", spaceStyle_);
      pendingSpace_ = false;
      append(chunk.substr(i, j - i), style);
      i = j;
    }
  }

  // Whitespace that separates table cells.
  void softSpace() {
    if (!atLineStart() && !pendingSpace_) {
      pendingSpace_ = true;
      spaceStyle_ = InlineStyle{};
    }
  }

  void finish() {
    if (paragraphOpen_) out_.paragraphs.back().length = out_.text.size() - out_.paragraphs.back().start;
  }

  // Sets the marker of the next list item paragraph.
  void setListItem(int depth, bool ordered, std::int64_t ordinal) {
    listItemPending_ = true;
    listOrdered_ = ordered;
    listOrdinal_ = ordinal;
    listDepth_ = depth;
  }
  void setListDepth(int depth) { listDepth_ = depth; }

 private:
  bool atLineStart() const { return !paragraphOpen_ || pendingParagraph_ || pendingLines_ > 0 || lineEmpty_; }

  void beginContent(const BlockFrame& block) {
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
      pendingLines_ = 0;
      pendingSpace_ = false;
      lineEmpty_ = true;
    }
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
  bool visible = true;
  forEachDeclaration(styleAttribute, [&](const std::string& property, std::string_view value) {
    const std::string v = lower(value);
    if (property == "display" && v == "none") {
      visible = false;
    } else if (property == "visibility" && v == "hidden") {
      visible = false;
    } else if (property == "font-weight") {
      if (v == "bold" || v == "bolder") {
        style.bold = true;
      } else if (v == "normal" || v == "lighter") {
        style.bold = false;
      } else if (auto weight = parseNumber(v)) {
        style.bold = *weight >= 600;
      }
    } else if (property == "font-style") {
      style.italic = v == "italic" || v.rfind("oblique", 0) == 0;
    } else if (property == "text-decoration" || property == "text-decoration-line") {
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

class Walker {
 public:
  explicit Walker(StyledText& out) : out_(out), builder_(out) {}

  void run(const GumboNode* root) {
    std::vector<Frame> stack;
    stack.emplace_back(root);
    while (!stack.empty()) {
      Frame& top = stack.back();
      const GumboNode* node = top.node;
      const GumboVector* children = node->type == GUMBO_NODE_ELEMENT    ? &node->v.element.children
                                    : node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                        : nullptr;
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
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || isSkipped(tag)) return false;
    if (attribute(element, "hidden")) return false;
    if (!applyStyleAttribute(attribute(element, "style"), frame.style, frame.block)) return false;
    if (const char* align = attribute(element, "align")) {
      if (auto alignment = parseAlignment(align)) frame.block.alignment = alignment;
    }

    switch (tag) {
      case GUMBO_TAG_B: case GUMBO_TAG_STRONG: case GUMBO_TAG_TH:
        frame.style.bold = true;
        break;
      case GUMBO_TAG_I: case GUMBO_TAG_EM: case GUMBO_TAG_CITE: case GUMBO_TAG_VAR: case GUMBO_TAG_DFN:
      case GUMBO_TAG_ADDRESS:
        frame.style.italic = true;
        break;
      case GUMBO_TAG_U: case GUMBO_TAG_INS:
        frame.style.underline = true;
        break;
      case GUMBO_TAG_A:
        if (const char* href = attribute(element, "href")) frame.style.link = std::string(trim(href));
        break;
      case GUMBO_TAG_CENTER:
        frame.block.alignment = TextAlignment::center;
        break;
      case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT:
        frame.preformatted = true;
        frame.block.preformatted = true;
        break;
      case GUMBO_TAG_BR:
        sawText_ = true;
        builder_.requestLineBreak();
        return false;
      case GUMBO_TAG_IMG: {
        const char* alt = attribute(element, "alt");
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
    if (int level = headingLevel(tag)) {
      frame.block.headingLevel = level;
      frame.style.bold = true;
    }
    if (tag == GUMBO_TAG_TH) {
      frame.isCell = true;
      builder_.softSpace();
    }

    frame.isBlock = isBlock(tag);
    if (frame.isBlock) builder_.requestParagraph();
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
      lists_.pop_back();
      builder_.setListDepth(static_cast<int>(lists_.size()));
    }
    if (frame.isBlock) builder_.requestParagraph();
    if (frame.isCell) builder_.softSpace();
  }

  // The body rule of the first style element counts, when no text came before it.
  void noteStyleElement(const GumboElement& element) {
    if (styleSeen_) return;
    styleSeen_ = true;
    if (!sawText_) readStyleElement(element);
  }

  void readStyleElement(const GumboElement& element) {
    std::string sheet;
    for (unsigned int i = 0; i < element.children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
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

// gumbo's cost grows with the square of the nesting depth and some of its paths recurse, so a
// document nested many thousands deep would take minutes or exhaust the stack. Browsers cap the
// depth of the tree as well; like them, elements below kMaxDepth are flattened into their
// parent: their start and end tags are dropped, their content stays. The depth is estimated
// from the tags (elements that close themselves implicitly are not counted).
constexpr int kMaxDepth = 512;

bool isTagNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool notCounted(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
      "wbr", "keygen", "basefont", "bgsound", "frame", "image",
      // closed implicitly by their siblings
      "p", "li", "dt", "dd", "tr", "td", "th", "option", "optgroup", "thead", "tbody", "tfoot", "rb", "rt", "rp",
      "colgroup", "caption"};
  for (auto n : kNames) {
    if (n == name) return true;
  }
  return false;
}

bool isRawText(std::string_view name) {
  return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp" ||
         name == "iframe" || name == "noembed" || name == "noframes" || name == "noscript";
}

// End of a tag starting at `i` (the index after '>'), honouring quoted attribute values.
std::size_t tagEnd(std::string_view html, std::size_t i) {
  char quote = 0;
  for (; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return html.size();
}

std::size_t findCaseInsensitive(std::string_view haystack, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    if (haystack[i] == '<' && iequals(haystack.substr(i, needle.size()), needle)) return i;
  }
  return haystack.size();
}

std::optional<std::string> limitNesting(std::string_view html) {
  if (static_cast<std::size_t>(std::count(html.begin(), html.end(), '<')) <= static_cast<std::size_t>(kMaxDepth)) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(html.size());
  bool changed = false;
  int depth = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    out.append(html.substr(i, lt - i));
    i = lt;
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i + 4);
      const std::size_t stop = end == std::string_view::npos ? html.size() : end + 3;
      out.append(html.substr(i, stop - i));
      i = stop;
      continue;
    }
    const bool endTag = i + 1 < html.size() && html[i + 1] == '/';
    const std::size_t nameStart = i + (endTag ? 2 : 1);
    if (nameStart >= html.size() || !isAsciiLetter(html[nameStart])) {
      if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
        const std::size_t stop = tagEnd(html, i + 1);
        out.append(html.substr(i, stop - i));
        i = stop;
      } else {
        out += '<';
        ++i;
      }
      continue;
    }
    std::size_t nameEnd = nameStart;
    while (nameEnd < html.size() && isTagNameChar(html[nameEnd])) ++nameEnd;
    const std::string name = lower(html.substr(nameStart, nameEnd - nameStart));
    const std::size_t stop = tagEnd(html, nameEnd);
    const std::string_view tag = html.substr(i, stop - i);
    i = stop;
    const bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/' && tag.back() == '>';
    if (endTag) {
      if (notCounted(name)) {
        out.append(tag);
      } else {
        if (depth > kMaxDepth) {
          changed = true;
        } else {
          out.append(tag);
        }
        if (depth > 0) --depth;
      }
      continue;
    }
    if (name == "plaintext") {
      out.append(tag);
      out.append(html.substr(i));
      break;
    }
    if (isRawText(name)) {
      // The content of these is text up to the matching end tag.
      const std::size_t close = findCaseInsensitive(html, "</" + name, i);
      out.append(tag);
      out.append(html.substr(i, close - i));
      i = close;
      continue;
    }
    if (notCounted(name) || selfClosing) {
      out.append(tag);
      continue;
    }
    ++depth;
    if (depth > kMaxDepth) {
      changed = true;
    } else {
      out.append(tag);
    }
  }
  if (!changed) return std::nullopt;
  return out;
}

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
  const std::optional<std::string> limited = limitNesting(html);
  const std::string_view source = limited ? std::string_view(*limited) : html;
  std::unique_ptr<GumboOutput, OutputDeleter> output(
      gumbo_parse_with_options(&options, source.data(), source.size()));
  if (!output) {
    if (error) *error = "The text could not be read as HTML.";
    return std::nullopt;
  }
  StyledText result;
  Walker(result).run(output->document);
  return result;
}

}  // namespace tolvane
