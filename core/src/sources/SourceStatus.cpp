// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/SourceStatus.h"

#include <mutex>

#include "tolvane/platform/PreferencesStore.h"

namespace tolvane {

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// Keys are the source's case name, a dot and the field name, so each source keeps its own five
// entries side by side in the one preferences store.
std::string key(ServerType source, const char* field) { return caseName(source) + "." + field; }

// Stored as whole milliseconds since the clock's epoch; duration_cast truncates toward zero, so
// any finer part of the time is lost.
std::int64_t toMillis(SourceStatus::TimePoint at) {
  return std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count();
}

// An absent stored integer stays absent rather than becoming the epoch, so a source that never
// succeeded or failed reads back with no time.
std::optional<SourceStatus::TimePoint> fromMillis(std::optional<std::int64_t> value) {
  if (!value) return std::nullopt;
  return SourceStatus::TimePoint(std::chrono::duration_cast<system_clock::duration>(milliseconds(*value)));
}

}  // namespace

// By default every store shares the "sources" preferences suite, so statuses written by one
// instance are read by any other.
SourceStatusStore::SourceStatusStore() : SourceStatusStore(platform::PreferencesStore::shared("sources")) {}

SourceStatusStore::SourceStatusStore(std::shared_ptr<platform::PreferencesStore> store) : store_(std::move(store)) {}

// The last error entries are left as they were, so a status can show both a success and an earlier
// error; the two times tell which came later.
void SourceStatusStore::recordSuccess(ServerType source, milliseconds duration, SourceStatus::TimePoint at) {
  store_->setInteger(key(source, "lastSuccess"), toMillis(at));
  store_->setInteger(key(source, "duration"), duration.count());
}

// The last success time is kept. Duration is shared with recordSuccess, so it always holds
// whichever outcome was recorded last.
void SourceStatusStore::recordFailure(ServerType source, const std::string& kind, const std::string& message,
                                      milliseconds duration, SourceStatus::TimePoint at) {
  store_->setInteger(key(source, "lastErrorAt"), toMillis(at));
  store_->setString(key(source, "lastErrorKind"), kind);
  store_->setString(key(source, "lastError"), message);
  store_->setInteger(key(source, "duration"), duration.count());
}

// Missing strings read back as empty; a missing duration leaves lastDuration at its default.
SourceStatus SourceStatusStore::status(ServerType source) const {
  SourceStatus status;
  status.source = source;
  status.lastSuccess = fromMillis(store_->integerForKey(key(source, "lastSuccess")));
  status.lastErrorAt = fromMillis(store_->integerForKey(key(source, "lastErrorAt")));
  status.lastErrorKind = store_->stringForKey(key(source, "lastErrorKind")).value_or("");
  status.lastError = store_->stringForKey(key(source, "lastError")).value_or("");
  if (auto duration = store_->integerForKey(key(source, "duration"))) status.lastDuration = milliseconds(*duration);
  return status;
}

// Shared by the probe and every handler it hands out, so the state lives as long as any of them;
// the mutex guards failure, recorded and deliveries.
struct SourceLoadProbe::State {
  std::shared_ptr<SourceStatusStore> store;
  ServerType source;
  // Taken when the probe is made, so the recorded duration runs from construction to the first
  // call of record.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::optional<LoadError> failure;
  bool recorded = false;
  int deliveries = 0;
};

SourceLoadProbe::SourceLoadProbe(std::shared_ptr<SourceStatusStore> store, ServerType source)
    : state_(std::make_shared<State>()) {
  state_->store = std::move(store);
  state_->source = source;
}

LoadErrorHandler SourceLoadProbe::handler(LoadErrorHandler next) const {
  return [state = state_, next = std::move(next)](const LoadError& error) {
    // Only errors with an empty item count as the load's own failure, and only the first is kept;
    // every error is still passed on to next.
    if (error.item.empty()) {
      std::lock_guard lock(state->mutex);
      if (!state->failure) state->failure = error;
    }
    if (next) next(error);
  };
}

void SourceLoadProbe::finished(std::size_t numbers) const { record(numbers); }

// Records only once the count reaches deliveriesPerRequest for the source: with 2, the first
// delivery just counts and the second records its own count of numbers.
void SourceLoadProbe::delivered(std::size_t numbers) const {
  {
    std::lock_guard lock(state_->mutex);
    if (++state_->deliveries < deliveriesPerRequest(state_->source)) return;
  }
  record(numbers);
}

// A timeout records with no count, which becomes a timeout failure unless a failure was already
// kept or another call recorded first.
void SourceLoadProbe::timedOut() const { record(std::nullopt); }

// The recorded flag lets only the first of finished, delivered and timedOut write; the store is
// written after the lock is released. A kept failure wins over a missing count (timeout), which
// wins over zero numbers (empty); only a positive count is a success.
void SourceLoadProbe::record(std::optional<std::size_t> numbers) const {
  std::optional<LoadError> failure;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->recorded) return;
    state_->recorded = true;
    failure = state_->failure;
  }
  const auto duration = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - state_->started);
  auto& store = *state_->store;
  if (failure) {
    store.recordFailure(state_->source, kindName(failure->kind), failure->cause, duration);
  } else if (!numbers) {
    store.recordFailure(state_->source, kindName(LoadErrorKind::timeout), "no answer in time", duration);
  } else if (*numbers == 0) {
    store.recordFailure(state_->source, kindName(LoadErrorKind::empty), "the answer lists no numbers", duration);
  } else {
    store.recordSuccess(state_->source, duration);
  }
}

}  // namespace tolvane
