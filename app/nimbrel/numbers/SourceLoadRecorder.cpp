/*
 * Turns one number-list request's outcome into success or failure entries in a shared status
 * store, timed from construction. The mutex guards only the failure flag and delivery count; store
 * writes happen outside it.
 */
#include "nimbrel/numbers/SourceLoadRecorder.h"

namespace nimbrel {

using tolvane::ServerType;

SourceLoadRecorder::SourceLoadRecorder(ServerType source, std::shared_ptr<tolvane::SourceStatusStore> store)
    : source_(source), store_(std::move(store)) {}

std::chrono::milliseconds SourceLoadRecorder::elapsed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
}

void SourceLoadRecorder::failed(const tolvane::LoadError& error) {
  // Failures naming an item belong to one message page and are ignored; only the first failure is
  // stored.
  if (!error.item.empty() || !store_) return;
  {
    std::lock_guard lock(mutex_);
    if (failed_) return;
    failed_ = true;
  }
  store_->recordFailure(source_, tolvane::kindName(error.kind), error.cause, elapsed());
}

void SourceLoadRecorder::delivered(std::size_t count) {
  if (!store_) return;
  std::size_t delivery = 0;
  {
    std::lock_guard lock(mutex_);
    delivery = ++deliveries_;
    // An empty delivery after a stored failure adds nothing; a non-empty one still records
    // success.
    if (count == 0 && failed_) return;
  }
  if (count > 0) {
    store_->recordSuccess(source_, elapsed());
    return;
  }
  // The number service answers with an empty list at once and with its numbers after.
  if (source_ == ServerType::onlineSim && delivery == 1) return;
  store_->recordFailure(source_, "empty", "the page lists no numbers", elapsed());
}

}  // namespace nimbrel
