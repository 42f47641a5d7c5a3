// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "HtmlImporter.h"

#include <gumbo.h>

#include <time.h>

#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "MarkupLimiter.h"
#include "StyledTextBuilder.h"
#include "tolvane/platform/Utf8.h"

namespace tolvane {

namespace {

// Every block the parser allocates, on a list, so that the whole tree and whatever the parser
// left behind are freed in one pass without walking the tree (gumbo's own clean-up recurses
// once per level). The parser's live memory is bounded: past the budget the parse is abandoned.
class ParserMemory {
 public:
  ParserMemory(std::size_t budget, std::chrono::nanoseconds cpuBudget)
      : budget_(budget), cpuDeadline_(threadCpuTime() + cpuBudget) {}
  ParserMemory(const ParserMemory&) = delete;
  ParserMemory& operator=(const ParserMemory&) = delete;
  ~ParserMemory() { release(); }

  void release() {
    Block* block = head_.next;
    while (block != &head_) {
      Block* next = block->next;
      std::free(block);
      block = next;
    }
    head_.next = head_.prev = &head_;
    live_ = 0;
  }

  GumboOptions options() {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParserMemory::allocate;
    options.deallocator = &ParserMemory::deallocate;
    options.userdata = this;
    options.max_errors = 0;  // the error list is not used; keep no record of it
    return options;
  }

  // The parse, or null when it went over the budget (its memory is then released).
  GumboOutput* parse(std::string_view html) {
    GumboOptions opts = options();
    if (setjmp(overBudget_) != 0) {
      release();
      return nullptr;
    }
    return gumbo_parse_with_options(&opts, html.data(), html.size());
  }

 private:
  struct alignas(std::max_align_t) Block {
    Block* prev;
    Block* next;
    std::size_t size;
  };

  static std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  static void* allocate(void* userdata, std::size_t size) {
    auto* self = static_cast<ParserMemory*>(userdata);
    if (size > self->budget_ || self->live_ > self->budget_ - size) std::longjmp(self->overBudget_, 1);
    // The parser allocates for every element it makes, so its time is looked at as it works.
    if (++self->allocations_ % 512 == 0 && threadCpuTime() > self->cpuDeadline_) std::longjmp(self->overBudget_, 1);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!block) std::longjmp(self->overBudget_, 1);
    block->size = size;
    block->prev = &self->head_;
    block->next = self->head_.next;
    self->head_.next->prev = block;
    self->head_.next = block;
    self->live_ += size;
    return block + 1;
  }

  static void deallocate(void* userdata, void* pointer) {
    if (!pointer) return;
    auto* self = static_cast<ParserMemory*>(userdata);
    Block* block = static_cast<Block*>(pointer) - 1;
    block->prev->next = block->next;
    block->next->prev = block->prev;
    self->live_ -= block->size;
    std::free(block);
  }

  Block head_{&head_, &head_, 0};
  std::size_t budget_;
  std::size_t live_ = 0;
  std::chrono::nanoseconds cpuDeadline_;
  std::uint64_t allocations_ = 0;
  std::jmp_buf overBudget_;
};

HtmlImporter::TreeShape measure(const GumboNode* document) {
  HtmlImporter::TreeShape shape;
  std::vector<std::pair<const GumboNode*, int>> pending{{document, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    const GumboVector* children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT) {
      children = &node->v.document.children;
    } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
      children = &node->v.element.children;
      ++shape.elements;
      if (depth > shape.depth) shape.depth = depth;
      if (node->v.element.attributes.length > shape.attributes) shape.attributes = node->v.element.attributes.length;
    }
    if (!children) continue;
    for (unsigned int i = 0; i < children->length; ++i) {
      pending.emplace_back(static_cast<const GumboNode*>(children->data[i]), depth + 1);
    }
  }
  return shape;
}

bool withinLimits(const HtmlImporter::TreeShape& shape) {
  // html, body and the elements a table implies come on top of what the markup opens.
  constexpr int kImplied = 4;
  return shape.depth <= MarkupLimiter::kMaxDepth + kImplied && shape.attributes <= MarkupLimiter::kMaxAttributes;
}

// Parses `html` within the limits and hands the document to `use`.
template <typename Use>
bool parseWithinLimits(std::string_view html, Use&& use) {
  const std::size_t budget = HtmlImporter::kMemoryBudget + HtmlImporter::kMemoryPerByte * html.size();
  const std::chrono::nanoseconds cpuBudget =
      HtmlImporter::kCpuBudget + HtmlImporter::kCpuPerMiB * static_cast<std::int64_t>(html.size() / 1024) / 1024;
  for (const auto mode : {MarkupLimiter::Mode::model, MarkupLimiter::Mode::strict}) {
    const std::optional<std::string> limited = MarkupLimiter::limit(html, mode);
    const std::string_view source = limited ? std::string_view(*limited) : html;
    // The strict form is linear by construction: its parse is never cut short.
    ParserMemory memory(budget, mode == MarkupLimiter::Mode::strict ? std::chrono::hours(24) : cpuBudget);
    const GumboOutput* output = memory.parse(source);
    if (!output) continue;
    HtmlImporter::TreeShape shape = measure(output->document);
    shape.strict = mode == MarkupLimiter::Mode::strict;
    if (!withinLimits(shape) && mode == MarkupLimiter::Mode::model) continue;
    use(output->document, shape);
    return true;
  }
  return false;
}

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
  std::optional<StyledText> text;
  parseWithinLimits(html,
                    [&](const GumboNode* document, const TreeShape&) { text = StyledTextBuilder::build(document); });
  if (!text && error) *error = "The text could not be read as HTML.";
  return text;
}

std::optional<HtmlImporter::TreeShape> HtmlImporter::shape(std::string_view html) {
  if (html.size() > kMaxHtmlBytes || !platform::isValidUtf8(html)) return std::nullopt;
  std::optional<TreeShape> result;
  parseWithinLimits(html, [&](const GumboNode*, const TreeShape& shape) { result = shape; });
  return result;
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
  // With no tag in it, the parse is linear: it is never cut short.
  ParserMemory memory(kMemoryBudget + kMemoryPerByte * source.size(), std::chrono::hours(24));
  const GumboOutput* output = memory.parse(source);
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
