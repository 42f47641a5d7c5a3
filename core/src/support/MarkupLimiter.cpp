// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "MarkupLimiter.h"

#include <vector>

#include "CssValues.h"

namespace tolvane {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Whitespace between attributes (a carriage return counts: the parser reads it as a line feed).
bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool notCounted(std::string_view name) {
  static constexpr std::string_view kNames[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                                "meta", "param", "source", "track", "wbr", "keygen", "basefont",
                                                "bgsound", "frame", "image",
                                                // closed implicitly by their siblings
                                                "p", "li", "dt", "dd", "tr", "td", "th", "option", "optgroup", "thead",
                                                "tbody", "tfoot", "rb", "rt", "rp", "colgroup", "caption"};
  for (auto n : kNames) {
    if (n == name) return true;
  }
  return false;
}

bool isRawText(std::string_view name) {
  return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp" ||
         name == "iframe" || name == "noembed" || name == "noframes" || name == "noscript";
}

std::size_t findEndTag(std::string_view html, std::string_view name, std::size_t from) {
  // "</" then the name, in any case.
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    if (css::iequals(html.substr(at + 2, name.size()), name)) return at;
  }
  return html.size();
}

// One tag as the HTML tokenizer reads it, from its "<" to just after its ">" (or to the end of
// the input, where the parser drops it).
struct Tag {
  std::size_t end = 0;
  bool closed = false;  // by its ">"
  std::string name;     // lower case
  bool selfClosing = false;
  // Where each attribute ends (after its value, or its name when it has none).
  std::vector<std::size_t> attributeEnds;
};

Tag readTag(std::string_view html, std::size_t nameStart) {
  Tag tag;
  std::size_t i = nameStart;
  while (i < html.size() && !isTagSpace(html[i]) && html[i] != '/' && html[i] != '>') ++i;
  tag.name = css::lower(html.substr(nameStart, i - nameStart));
  enum class State { beforeName, name, afterName, beforeValue, unquoted } state = State::beforeName;
  while (i < html.size()) {
    const char c = html[i];
    switch (state) {
      case State::beforeName:
      case State::afterName:
        if (isTagSpace(c)) {
          ++i;
        } else if (c == '/') {
          if (i + 1 < html.size() && html[i + 1] == '>') {
            tag.selfClosing = true;
            tag.closed = true;
            tag.end = i + 2;
            return tag;
          }
          ++i;
          state = State::beforeName;
        } else if (c == '>') {
          tag.end = i + 1;
          tag.closed = true;
          return tag;
        } else if (c == '=' && state == State::afterName) {
          ++i;
          state = State::beforeValue;
        } else {
          // A new attribute; a "=" before any name is part of the name.
          tag.attributeEnds.push_back(i + 1);
          ++i;
          state = State::name;
        }
        break;
      case State::name:
        if (isTagSpace(c) || c == '/' || c == '>') {
          state = State::afterName;
        } else if (c == '=') {
          ++i;
          state = State::beforeValue;
        } else {
          tag.attributeEnds.back() = ++i;
        }
        break;
      case State::beforeValue:
        if (isTagSpace(c)) {
          ++i;
        } else if (c == '"' || c == '\'') {
          const std::size_t close = html.find(c, i + 1);
          if (close == std::string_view::npos) {
            tag.end = html.size();
            return tag;
          }
          i = close + 1;
          tag.attributeEnds.back() = i;
          state = State::beforeName;  // the rest of the tag is read as after any value
        } else if (c == '>') {
          tag.end = i + 1;
          tag.closed = true;
          return tag;
        } else {
          state = State::unquoted;
        }
        break;
      case State::unquoted:
        if (isTagSpace(c)) {
          state = State::beforeName;
        } else if (c == '>') {
          tag.end = i + 1;
          tag.closed = true;
          return tag;
        } else {
          tag.attributeEnds.back() = ++i;
        }
        break;
    }
  }
  tag.end = html.size();
  return tag;
}

// The tag with only its first attributes. A tag that the input ends inside stays unclosed (the
// parser drops it either way).
void appendTag(std::string& out, std::string_view html, std::size_t start, const Tag& tag, bool& changed) {
  if (tag.attributeEnds.size() <= MarkupLimiter::kMaxAttributes) {
    out.append(html.substr(start, tag.end - start));
    return;
  }
  changed = true;
  const std::size_t keep = tag.attributeEnds[MarkupLimiter::kMaxAttributes - 1];
  out.append(html.substr(start, keep - start));
  if (tag.closed) out.append(tag.selfClosing ? " />" : " >");
}

}  // namespace

std::optional<std::string> MarkupLimiter::limit(std::string_view html) {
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
        // A doctype or a bogus comment: up to the next ">".
        const std::size_t close = html.find('>', i + 1);
        const std::size_t stop = close == std::string_view::npos ? html.size() : close + 1;
        out.append(html.substr(i, stop - i));
        i = stop;
      } else {
        out += '<';
        ++i;
      }
      continue;
    }
    const std::size_t start = i;
    const Tag tag = readTag(html, nameStart);
    i = tag.end;
    if (endTag) {
      if (notCounted(tag.name)) {
        appendTag(out, html, start, tag, changed);
      } else {
        if (depth > kMaxDepth) {
          changed = true;
        } else {
          appendTag(out, html, start, tag, changed);
        }
        if (depth > 0) --depth;
      }
      continue;
    }
    if (tag.name == "plaintext") {
      appendTag(out, html, start, tag, changed);
      out.append(html.substr(i));
      break;
    }
    if (isRawText(tag.name)) {
      // The content of these is text up to the matching end tag.
      const std::size_t close = findEndTag(html, tag.name, i);
      appendTag(out, html, start, tag, changed);
      out.append(html.substr(i, close - i));
      i = close;
      continue;
    }
    if (notCounted(tag.name) || tag.selfClosing) {
      appendTag(out, html, start, tag, changed);
      continue;
    }
    ++depth;
    if (depth > kMaxDepth) {
      changed = true;
    } else {
      appendTag(out, html, start, tag, changed);
    }
  }
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace tolvane
