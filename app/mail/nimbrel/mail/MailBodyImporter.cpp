// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/MailBodyImporter.h"

#include <deque>
#include <utility>

#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/Dispatch.h"
#include "tolvane/support/StringHelpers.h"

namespace nimbrel {

namespace {

// Large imports done lately, newest first; used on the main thread only.
struct KeptImport {
  // The full markup is the key, so a later import matches only an identical body, compared byte
  // for byte.
  std::string html;
  // Stored as delivered, including an empty optional, and handed back unchanged on a hit.
  std::optional<tolvane::StyledText> styled;
};
// Function-local static, built on first use.
std::deque<KeptImport>& keptImports() {
  static std::deque<KeptImport> kept;
  return kept;
}

// A linear scan, newest first; a hit does not move its entry forward, so entries leave in the
// order they were inserted.
const KeptImport* findKept(const std::string& html) {
  for (const auto& kept : keptImports()) {
    if (kept.html == html) return &kept;
  }
  return nullptr;
}

void keep(std::string html, const std::optional<tolvane::StyledText>& styled) {
  auto& kept = keptImports();
  if (findKept(html)) return;
  kept.push_front(KeptImport{std::move(html), styled});
  // Above 16 entries the oldest inserted one drops off the back.
  if (kept.size() > MailBodyImporter::kKeptImports) kept.pop_back();
}

}  // namespace

MailBodyImporter::MailBodyImporter() : state_(std::make_shared<State>()) {}

std::string MailBodyImporter::immediatePart(const std::string& html) {
  if (html.size() <= kImmediateBytes) return html;
  // Backs up over UTF-8 continuation bytes: with a three-byte character at bytes 32766 to 32768,
  // the cut moves to 32766.
  std::size_t cut = kImmediateBytes;
  while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80) --cut;
  return html.substr(0, cut);
}

bool MailBodyImporter::import(std::string html, Completion completion) {
  // Every call bumps the generation, small bodies too, so a large import still running for this
  // importer is dropped when it lands.
  const std::uint64_t ticket = ++state_->generation;
  if (html.size() <= kImmediateBytes) {
    completion(tolvane::convertHtmlToNSAttributedString(html));
    return true;
  }
  if (const KeptImport* kept = findKept(html)) {
    completion(kept->styled);
    return true;
  }
  std::weak_ptr<State> weakState = state_;
  tolvane::platform::Dispatch::global().async(
      [html = std::move(html), weakState, ticket, completion = std::move(completion)]() mutable {
        auto styled = tolvane::convertHtmlToNSAttributedString(html);
        platform::MainQueue::async([html = std::move(html), weakState, ticket, styled = std::move(styled),
                                    completion = std::move(completion)]() mutable {
          const auto state = weakState.lock();
          // Dropped if the importer is gone or a later import started; such a result is not kept
          // either.
          if (!state || state->generation != ticket) return;
          keep(std::move(html), styled);
          completion(std::move(styled));
        });
      });
  return false;
}

}  // namespace nimbrel
