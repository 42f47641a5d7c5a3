/*
 * Converts mail HTML into styled text and hands the result to a completion. Small bodies are
 * converted at once, and larger ones on a background queue.
 */
#include "nimbrel/mail/MailBodyImporter.h"

#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/Dispatch.h"
#include "tolvane/support/StringHelpers.h"

namespace nimbrel {

MailBodyImporter::MailBodyImporter() : state_(std::make_shared<State>()) {}

bool MailBodyImporter::import(std::string html, Completion completion) {
  // Each call takes a new ticket, so a background conversion that finishes after a newer import
  // has begun is dropped.
  const std::uint64_t ticket = ++state_->generation;
  // Returns true when the completion already ran during this call.
  if (html.size() <= kImmediateBytes) {
    completion(tolvane::convertHtmlToNSAttributedString(html));
    return true;
  }
  std::weak_ptr<State> weakState = state_;
  tolvane::platform::Dispatch::global().async(
      [html = std::move(html), weakState, ticket, completion = std::move(completion)]() mutable {
        auto styled = tolvane::convertHtmlToNSAttributedString(html);
        platform::MainQueue::async(
            [weakState, ticket, styled = std::move(styled), completion = std::move(completion)]() mutable {
              const auto state = weakState.lock();
              // Skips delivery when the importer is gone or a newer import has begun.
              if (!state || state->generation != ticket) return;
              completion(std::move(styled));
            });
      });
  return false;
}

}  // namespace nimbrel
