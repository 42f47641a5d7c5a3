// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "MarkupLimiter.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "CssValues.h"

namespace tolvane {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Whitespace between attributes (a carriage return counts: the parser reads it as a line feed).
bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// What the tree construction rules say about an HTML element, by name.
enum Kind : std::uint32_t {
  kVoid = 1u << 0,              // never stays open
  kSpecial = 1u << 1,           // stops "any other end tag" and the list item search
  kScope = 1u << 2,             // bounds the default scope
  kFormatting = 1u << 3,        // kept in the list of active formatting elements
  kImpliedEnd = 1u << 4,        // closed by "generate implied end tags"
  kClosesP = 1u << 5,           // its start tag closes an open p
  kMarker = 1u << 6,            // puts a marker in the list of active formatting elements
  kHeading = 1u << 7,           // h1 to h6
  kTablePart = 1u << 8,         // ignored outside a table
  kBreakout = 1u << 9,          // leaves foreign content
  kRawText = 1u << 10,          // its content is text up to its end tag
  kReconstructs = 1u << 11,     // reopens the active formatting elements before it is inserted
  kNotInserted = 1u << 12,      // html, head, body: merged into the ones that exist
  kTableScopeStop = 1u << 13,   // bounds the table scope
  kListScopeStop = 1u << 14,    // bounds the list item scope, besides the default scope
  kButtonScopeStop = 1u << 15,  // bounds the button scope, besides the default scope
};

std::uint32_t kindOf(std::string_view name) {
  static const std::unordered_map<std::string_view, std::uint32_t> kKinds = [] {
    std::unordered_map<std::string_view, std::uint32_t> k;
    const auto add = [&k](std::initializer_list<std::string_view> names, std::uint32_t kind) {
      for (auto n : names) k[n] |= kind;
    };
    add({"area",  "base",   "br",    "col", "embed",  "hr",       "img",     "input", "link",  "meta",
         "param", "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame", "image", "menuitem"},
        kVoid);
    add({"address",  "applet",   "area",     "article", "aside",   "base",     "basefont",   "bgsound", "blockquote",
         "body",     "br",       "button",   "caption", "center",  "col",      "colgroup",   "dd",      "details",
         "dir",      "div",      "dl",       "dt",      "embed",   "fieldset", "figcaption", "figure",  "footer",
         "form",     "frame",    "frameset", "h1",      "h2",      "h3",       "h4",         "h5",      "h6",
         "head",     "header",   "hgroup",   "hr",      "html",    "iframe",   "img",        "input",   "keygen",
         "li",       "link",     "listing",  "main",    "marquee", "menu",     "meta",       "nav",     "noembed",
         "noframes", "noscript", "object",   "ol",      "p",       "param",    "plaintext",  "pre",     "script",
         "search",   "section",  "select",   "source",  "style",   "summary",  "table",      "tbody",   "td",
         "template", "textarea", "tfoot",    "th",      "thead",   "title",    "tr",         "track",   "ul",
         "wbr",      "xmp",      "dialog",   "image",   "isindex", "menuitem"},
        kSpecial);
    add({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"}, kScope);
    add({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"}, kFormatting);
    add({"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"}, kImpliedEnd);
    add({"address",  "article",    "aside",   "blockquote", "center",    "details", "dialog", "dir",  "div", "dl",
         "fieldset", "figcaption", "figure",  "footer",     "header",    "hgroup",  "main",   "menu", "nav", "ol",
         "p",        "search",     "section", "summary",    "ul",        "h1",      "h2",     "h3",   "h4",  "h5",
         "h6",       "pre",        "listing", "form",       "plaintext", "hr",      "xmp",    "li",   "dd",  "dt"},
        kClosesP);
    add({"applet", "marquee", "object", "td", "th", "caption", "template"}, kMarker);
    add({"h1", "h2", "h3", "h4", "h5", "h6"}, kHeading);
    add({"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"}, kTablePart);
    add({"b",     "big",   "blockquote", "body",   "br",   "center", "code",  "dd", "div",  "dl",   "dt",
         "em",    "embed", "h1",         "h2",     "h3",   "h4",     "h5",    "h6", "head", "hr",   "i",
         "img",   "li",    "listing",    "menu",   "meta", "nobr",   "ol",    "p",  "pre",  "ruby", "s",
         "small", "span",  "strong",     "strike", "sub",  "sup",    "table", "tt", "u",    "ul",   "var"},
        kBreakout);
    add({"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"}, kRawText);
    add({"applet", "button", "marquee", "object", "select", "br", "img", "input", "area", "embed", "keygen", "wbr",
         "image"},
        kReconstructs);
    add({"html", "head", "body"}, kNotInserted);
    add({"html", "table", "template"}, kTableScopeStop);
    add({"ol", "ul"}, kListScopeStop);
    add({"button"}, kButtonScopeStop);
    return k;
  }();
  const auto found = kKinds.find(name);
  if (found == kKinds.end()) return kReconstructs;
  std::uint32_t kind = found->second;
  if (!(kind & kSpecial)) kind |= kReconstructs;
  return kind;
}

// The parser's stack of open elements and its list of active formatting elements, as far as
// the depth goes. An element the model is unsure about stays open.
class TreeModel {
 public:
  explicit TreeModel(int capacity) : capacity_(capacity) {}

  // Whether the start tag is kept; a tag beyond the depth limit is dropped (with its end tag).
  bool startTag(const std::string& name, std::string_view attributes, bool selfClosing) {
    std::uint32_t kind = kindOf(name);
    if (inForeignContent()) {
      if (!(kind & kBreakout)) {
        if (selfClosing) return true;
        return push(name, true, isIntegrationPoint(name));
      }
      while (inForeignContent()) pop();
    }
    if (name == "svg" || name == "math") {
      reconstruct();
      if (selfClosing) return true;
      return push(name, true, false);
    }
    if (kind & kNotInserted) return true;
    if (framesets_ > 0) {
      // Past a frameset the parser keeps only framesets and frames; counting the rest as open
      // is on the safe side.
      if (kind & kVoid) return true;
      return push(name);
    }
    if (selects_ > 0) return startTagInSelect(name, kind);
    // Outside a table (or a template, which may hold its parts) the parts of a table are ignored.
    if ((kind & kTablePart) && !inScope("table", kTableScope) && openByName_[nameId("template")] == 0) return true;
    if (kind & kVoid) {
      if (kind & kReconstructs) reconstruct();
      return true;
    }
    if (kind & kClosesP) closeP();
    if (name == "li" || name == "dd" || name == "dt") closeListItem(name);
    if ((kind & kHeading) && !stack_.empty() && (stack_.back().kind & kHeading) && !stack_.back().foreign) pop();
    if (name == "button" && inScope("button", kDefaultScope)) popThrough("button");
    if (name == "option" && topIs("option")) pop();
    if (name == "optgroup" && topIs("option")) pop();
    if (name == "rb" || name == "rtc" || name == "rp" || name == "rt") {
      if (inScope("ruby", kDefaultScope)) generateImpliedEndTags(name == "rp" || name == "rt" ? "rtc" : "");
    }
    if (name == "nobr" && inScope("nobr", kDefaultScope)) adoptionAgency("nobr");
    if (name == "a") {
      const int active = lastActive("a");
      if (active >= 0) {
        const int id = list_[active].id;
        adoptionAgency("a");
        removeEverywhere(id);
      }
    }
    if (name == "td" || name == "th" || name == "tr") {
      if (inScope("td", kTableScope)) popThrough("td");
      if (inScope("th", kTableScope)) popThrough("th");
    }
    int implied = 0;
    if (name == "td" || name == "th") {
      if (inScope("tr", kTableScope)) {
        while (!topIs("tr")) pop();
      } else {
        implied = topIsTableSection() ? 1 : 2;
      }
    } else if (name == "tr") {
      if (inScope("tr", kTableScope)) popThrough("tr");
      if (!topIsTableSection()) implied = 1;
    } else if (name == "tbody" || name == "thead" || name == "tfoot" || name == "caption" || name == "colgroup") {
      while (!stack_.empty() && !topIs("table") && !topIs("template")) pop();
    }
    // What the parser reopens goes below the new element.
    if (kind & kReconstructs) reconstruct();
    if (!room(1 + implied)) {
      noteDropped(name);
      return false;
    }
    if (implied == 2) push("tbody");
    if (implied >= 1) push(name == "tr" ? "tbody" : "tr");
    push(name);
    if (name == "select") ++selects_;
    if (name == "frameset") ++framesets_;
    if (kind & kMarker) list_.push_back(Active{-1, {}, {}});
    if (kind & kFormatting) addFormatting(name, attributes);
    return true;
  }

  // Whether the end tag is kept (the end tag of a dropped element is dropped too).
  bool endTag(const std::string& name) {
    const auto dropped = dropped_.find(name);
    if (dropped != dropped_.end() && dropped->second > 0) {
      --dropped->second;
      return false;
    }
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (!stack_[k].foreign) break;
      if (css::iequals(stack_[k].name, name)) {
        while (stack_.size() > k) pop();
        return true;
      }
      if (stack_[k].integration) break;
    }
    const std::uint32_t kind = kindOf(name);
    if (framesets_ > 0) {
      if (name == "frameset") popThrough("frameset");
      return true;
    }
    if (selects_ > 0) {
      if (name == "select") popThrough("select");
      if (name == "option" && topIs("option")) pop();
      if (name == "optgroup") {
        if (topIs("option") && stack_.size() > 1 && stack_[stack_.size() - 2].name == "optgroup") pop();
        if (topIs("optgroup")) pop();
      }
      return true;
    }
    if (kind & kNotInserted) return true;
    if (name == "p") {
      closeP();
    } else if (name == "li") {
      if (inScope("li", kListItemScope)) popThrough("li");
    } else if (kind & kHeading) {
      for (std::size_t k = stack_.size(); k-- > 0;) {
        if (stack_[k].kind & kHeading) {
          while (stack_.size() > k) pop();
          break;
        }
        if (isScopeBoundary(stack_[k], kDefaultScope)) break;
      }
    } else if (name == "form") {
      // The parser takes the form off its stack wherever it is, but what was opened inside it
      // stays inside it in the tree: only a form that is the current node closes.
      if (topIs("form")) pop();
    } else if (kind & kFormatting) {
      adoptionAgency(name);
    } else if (kind & kTablePart || name == "table") {
      if (inScope(name, kTableScope)) popThrough(name);
    } else if (kind & kSpecial) {
      if (inScope(name, kDefaultScope)) popThrough(name);
    } else {
      anyOtherEndTag(name);
    }
    return true;
  }

  void text() {
    if (!inForeignContent()) reconstruct();
  }

  // A start tag that the depth limit drops: its end tag is dropped too.
  void noteDropped(const std::string& name) { ++dropped_[name]; }

  bool room(int elements) const { return depth() + elements <= capacity_; }

 private:
  struct Entry {
    std::string name;
    int id = 0;
    bool foreign = false;
    bool integration = false;
    std::uint32_t kind = 0;  // kindOf(name), for an HTML element
    int nameId = 0;
  };
  struct Active {
    int id = -1;  // -1: a marker
    std::string name;
    std::string key;  // name and attributes as written: equal keys are equal elements
  };
  enum Scope { kDefaultScope, kListItemScope, kButtonScope, kTableScope };

  int depth() const { return static_cast<int>(stack_.size()) + offStack_; }

  bool inForeignContent() const { return !stack_.empty() && stack_.back().foreign && !stack_.back().integration; }
  static bool isIntegrationPoint(std::string_view name) {
    return name == "foreignobject" || name == "desc" || name == "title" || name == "mi" || name == "mo" ||
           name == "mn" || name == "ms" || name == "mtext" || name == "annotation-xml";
  }
  // Names as small numbers, so that walking the stack compares numbers.
  int nameId(std::string_view name) {
    const auto found = nameIds_.find(std::string(name));
    if (found != nameIds_.end()) return found->second;
    const int id = static_cast<int>(nameIds_.size());
    nameIds_.emplace(std::string(name), id);
    openByName_.push_back(0);
    return id;
  }
  bool topIs(std::string_view name) {
    return !stack_.empty() && !stack_.back().foreign && stack_.back().nameId == nameId(name);
  }
  bool topIsTableSection() { return topIs("tbody") || topIs("thead") || topIs("tfoot"); }

  bool push(const std::string& name, bool foreign = false, bool integration = false) {
    if (!room(1)) {
      noteDropped(name);
      return false;
    }
    const int id = nextId_++;
    onStack_.push_back(true);
    inList_.push_back(false);
    stack_.push_back(Entry{name, id, foreign, integration, foreign ? 0u : kindOf(name), nameId(name)});
    ++openByName_[stack_.back().nameId];
    return true;
  }
  void pop() { removeAt(stack_.size() - 1); }
  void removeAt(std::size_t k) {
    const Entry& e = stack_[k];
    onStack_[e.id] = false;
    if (inList_[e.id]) ++offStack_;
    if (!e.foreign && e.name == "select" && selects_ > 0) --selects_;
    if (!e.foreign && e.name == "frameset" && framesets_ > 0) --framesets_;
    if (e.kind & kMarker) clearToLastMarker();
    --openByName_[e.nameId];
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  void popThrough(std::string_view name) {
    const int want = nameId(name);
    while (!stack_.empty()) {
      const bool last = !stack_.back().foreign && stack_.back().nameId == want;
      pop();
      if (last) return;
    }
  }

  bool isScopeBoundary(const Entry& e, Scope scope) const {
    if (e.foreign) return e.integration;
    if (scope == kTableScope) return (e.kind & kTableScopeStop) != 0;
    if (e.kind & kScope) return true;
    if (scope == kListItemScope) return (e.kind & kListScopeStop) != 0;
    if (scope == kButtonScope) return (e.kind & kButtonScopeStop) != 0;
    return false;
  }
  bool inScope(std::string_view name, Scope scope) {
    const int want = nameId(name);
    if (openByName_[want] == 0) return false;
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (!stack_[k].foreign && stack_[k].nameId == want) return true;
      if (isScopeBoundary(stack_[k], scope)) return false;
    }
    return false;
  }
  void closeP() {
    if (inScope("p", kButtonScope)) popThrough("p");
  }
  void closeListItem(std::string_view name) {
    const bool li = name == "li";
    for (std::size_t k = stack_.size(); k-- > 0;) {
      const Entry& e = stack_[k];
      if (!e.foreign && (li ? e.name == "li" : (e.name == "dd" || e.name == "dt"))) {
        while (stack_.size() > k) pop();
        return;
      }
      if (e.foreign || ((e.kind & kSpecial) && e.name != "address" && e.name != "div" && e.name != "p")) {
        return;
      }
    }
  }
  void generateImpliedEndTags(std::string_view except) {
    while (!stack_.empty() && !stack_.back().foreign && (stack_.back().kind & kImpliedEnd) &&
           stack_.back().name != except) {
      pop();
    }
  }
  void anyOtherEndTag(std::string_view name) {
    const int want = nameId(name);
    if (openByName_[want] == 0) return;
    for (std::size_t k = stack_.size(); k-- > 0;) {
      const Entry& e = stack_[k];
      if (!e.foreign && e.nameId == want) {
        while (stack_.size() > k) pop();
        return;
      }
      if (e.foreign ? e.integration : (e.kind & kSpecial) != 0) return;
    }
  }

  // The list of active formatting elements.
  std::size_t afterLastMarker() const {
    for (std::size_t k = list_.size(); k-- > 0;) {
      if (list_[k].id < 0) return k + 1;
    }
    return 0;
  }
  int lastActive(std::string_view name) const {
    for (std::size_t k = list_.size(); k-- > 0;) {
      if (list_[k].id < 0) return -1;
      if (list_[k].name == name) return static_cast<int>(k);
    }
    return -1;
  }
  void dropFromList(std::size_t k) {
    const int id = list_[k].id;
    if (id >= 0) {
      inList_[id] = false;
      if (!onStack_[id]) --offStack_;
    }
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  void clearToLastMarker() {
    while (!list_.empty()) {
      const bool marker = list_.back().id < 0;
      dropFromList(list_.size() - 1);
      if (marker) return;
    }
  }
  void addFormatting(const std::string& name, std::string_view attributes) {
    std::string key = name;
    key += ' ';
    key.append(attributes);
    int same = 0;
    std::size_t earliest = list_.size();
    for (std::size_t k = list_.size(); k-- > afterLastMarker();) {
      if (list_[k].key == key) {
        ++same;
        earliest = k;
      }
    }
    if (same >= 3) dropFromList(earliest);
    const int id = stack_.back().id;
    inList_[id] = true;
    list_.push_back(Active{id, name, std::move(key)});
  }
  void reconstruct() {
    if (offStack_ == 0) return;
    for (std::size_t k = afterLastMarker(); k < list_.size(); ++k) {
      Active& a = list_[k];
      if (onStack_[a.id]) continue;
      // The clone takes the place of the entry (the room for it was counted already).
      inList_[a.id] = false;
      --offStack_;
      const int id = nextId_++;
      onStack_.push_back(true);
      inList_.push_back(true);
      stack_.push_back(Entry{a.name, id, false, false, kindOf(a.name), nameId(a.name)});
      ++openByName_[stack_.back().nameId];
      a.id = id;
    }
  }
  void removeEverywhere(int id) {
    for (std::size_t k = list_.size(); k-- > 0;) {
      if (list_[k].id == id) {
        dropFromList(k);
        break;
      }
    }
    // Taken off the parser's stack, it stays the parent of what it holds: closed only on top.
    if (!stack_.empty() && stack_.back().id == id) pop();
  }
  // Closes a formatting element as far as the model can be sure of: with a block inside it the
  // parser rebuilds the tree around that block and the depth does not grow; the model then keeps
  // everything open.
  void adoptionAgency(const std::string& name) {
    if (topIs(name) && !inList_[stack_.back().id]) {
      pop();
      return;
    }
    const int active = lastActive(name);
    if (active < 0) {
      anyOtherEndTag(name);
      return;
    }
    const int id = list_[active].id;
    if (!onStack_[id]) {
      dropFromList(static_cast<std::size_t>(active));
      return;
    }
    std::size_t at = stack_.size();
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (stack_[k].id == id) {
        at = k;
        break;
      }
      if (isScopeBoundary(stack_[k], kDefaultScope)) return;
    }
    if (at == stack_.size()) return;
    for (std::size_t k = at + 1; k < stack_.size(); ++k) {
      if (stack_[k].foreign || (stack_[k].kind & kSpecial)) return;
    }
    while (stack_.size() > at) pop();
    for (std::size_t k = list_.size(); k-- > 0;) {
      if (list_[k].id == id) {
        dropFromList(k);
        break;
      }
    }
  }

  bool startTagInSelect(const std::string& name, std::uint32_t kind) {
    if (name == "select") {
      popThrough("select");
      return true;
    }
    if (name == "input" || name == "keygen" || name == "textarea") {
      popThrough("select");
      return startTag(name, {}, false);
    }
    if (name == "option" && topIs("option")) pop();
    if (name == "optgroup") {
      if (topIs("option")) pop();
      if (topIs("optgroup")) pop();
    }
    if (kind & kVoid) return true;
    // Anything else is ignored there; counting it as open is on the safe side.
    return push(name);
  }

  int capacity_;
  std::vector<Entry> stack_;
  std::vector<Active> list_;
  std::vector<bool> onStack_;  // by element id
  std::vector<bool> inList_;   // by element id
  int nextId_ = 0;
  int offStack_ = 0;  // entries of the list that the parser reopens when text follows
  int selects_ = 0;
  int framesets_ = 0;
  std::unordered_map<std::string, int> dropped_;
  std::unordered_map<std::string, int> nameIds_;
  std::vector<int> openByName_;  // entries on the stack, by name id
};

// One tag as the HTML tokenizer reads it, from its "<" to just after its ">" (or to the end of
// the input, where the parser drops it).
struct Tag {
  std::size_t end = 0;
  bool closed = false;  // by its ">"
  std::string name;     // lower case
  std::size_t nameEnd = 0;
  bool selfClosing = false;
  // Where each attribute ends (after its value, or its name when it has none).
  std::vector<std::size_t> attributeEnds;
};

Tag readTag(std::string_view html, std::size_t nameStart) {
  Tag tag;
  std::size_t i = nameStart;
  while (i < html.size() && !isTagSpace(html[i]) && html[i] != '/' && html[i] != '>') ++i;
  tag.name = css::lower(html.substr(nameStart, i - nameStart));
  tag.nameEnd = i;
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

// Text that some reading of the markup takes as text and another as markup: every "<" that
// could begin a tag, a comment or an end tag is written as a character reference, so no reading
// finds a tag in it (the text itself stays the same wherever references are decoded).
void appendInert(std::string& out, std::string_view text, bool& changed) {
  std::size_t from = 0;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (!isAsciiLetter(next) && next != '/' && next != '!' && next != '?') continue;
    out.append(text.substr(from, at - from));
    out.append("&lt;");
    from = at + 1;
    changed = true;
  }
  out.append(text.substr(from));
}

// Where the text of a raw text element ends: at "</" and its name, followed by what ends a tag
// name (the tokenizer's "appropriate end tag").
std::size_t findEndTag(std::string_view html, std::string_view name, std::size_t from) {
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    const std::size_t after = at + 2 + name.size();
    if (after > html.size() || !css::iequals(html.substr(at + 2, name.size()), name)) continue;
    if (after == html.size() || isTagSpace(html[after]) || html[after] == '/' || html[after] == '>') return at;
  }
  return html.size();
}

// Where a comment that starts at `at` ("<!--") ends, as the tokenizer reads it.
std::size_t commentEnd(std::string_view html, std::size_t at) {
  const std::size_t body = at + 4;
  if (html.compare(body, 1, ">") == 0) return body + 1;
  if (html.compare(body, 2, "->") == 0) return body + 2;
  const std::size_t dashes = html.find("-->", body);
  const std::size_t bang = html.find("--!>", body);
  if (dashes == std::string_view::npos && bang == std::string_view::npos) return html.size();
  if (bang < dashes) return bang + 4;
  return dashes + 3;
}

}  // namespace

std::optional<std::string> MarkupLimiter::limit(std::string_view html, Mode mode) {
  std::string out;
  out.reserve(html.size() + html.size() / 8);
  bool changed = false;
  TreeModel model(kMaxDepth);
  int strictTags = 0;
  const auto keepInStrictMode = [&]() {
    if (mode != Mode::strict) return true;
    if (strictTags >= kStrictTags) return false;
    ++strictTags;
    return true;
  };
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(html.substr(i));
      model.text();
      break;
    }
    if (lt > i) {
      out.append(html.substr(i, lt - i));
      model.text();
    }
    i = lt;
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t stop = commentEnd(html, i);
      out.append("<!--");
      appendInert(out, html.substr(i + 4, stop - i - 4), changed);
      i = stop;
      continue;
    }
    if (html.compare(i, 9, "<![CDATA[") == 0) {
      // Text in foreign content, a bogus comment elsewhere: nothing in it is a tag either way.
      const std::size_t close = html.find("]]>", i + 9);
      const std::size_t stop = close == std::string_view::npos ? html.size() : close + 3;
      out.append("<![CDATA[");
      appendInert(out, html.substr(i + 9, stop - i - 9), changed);
      i = stop;
      continue;
    }
    const bool endTag = i + 1 < html.size() && html[i + 1] == '/';
    const std::size_t nameStart = i + (endTag ? 2 : 1);
    if (nameStart >= html.size() || !isAsciiLetter(html[nameStart])) {
      const bool bogus = nameStart < html.size() && (endTag || html[i + 1] == '!' || html[i + 1] == '?');
      if (bogus) {
        // A doctype, a bogus comment, or "</" and no name: up to the next ">".
        const std::size_t close = html.find('>', i + 1);
        const std::size_t stop = close == std::string_view::npos ? html.size() : close + 1;
        out.append(html.substr(i, stop - i));
        i = stop;
      } else {
        out += '<';
        ++i;
        model.text();
      }
      continue;
    }
    const std::size_t start = i;
    const Tag tag = readTag(html, nameStart);
    i = tag.end;
    if (!tag.closed) {
      // The input ends inside the tag: the parser drops it.
      appendTag(out, html, start, tag, changed);
      break;
    }
    if (endTag) {
      if (keepInStrictMode() && model.endTag(tag.name)) {
        appendTag(out, html, start, tag, changed);
      } else {
        changed = true;
      }
      continue;
    }
    const std::uint32_t kind = kindOf(tag.name);
    const std::string_view attributes = html.substr(tag.nameEnd, tag.end - tag.nameEnd);
    if (tag.name == "plaintext" || (kind & kRawText)) {
      // Raw text in the HTML namespace, markup in foreign content: inert either way. Its own end
      // tag is kept with the element.
      const bool keep = keepInStrictMode() && model.room(1);
      if (keep) {
        appendTag(out, html, start, tag, changed);
      } else {
        changed = true;
      }
      const std::size_t close = tag.name == "plaintext" ? html.size() : findEndTag(html, tag.name, i);
      appendInert(out, html.substr(i, close - i), changed);
      i = close;
      if (close < html.size()) {
        const Tag end = readTag(html, close + 2);
        if (keep) {
          appendTag(out, html, close, end, changed);
        } else {
          changed = true;
        }
        i = end.end;
      }
      if (keep) model.text();
      continue;
    }
    if (keepInStrictMode() && model.startTag(tag.name, attributes, tag.selfClosing)) {
      appendTag(out, html, start, tag, changed);
    } else {
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace tolvane
