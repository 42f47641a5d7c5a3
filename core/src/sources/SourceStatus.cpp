#include "tolvane/sources/SourceStatus.h"

#include "tolvane/platform/PreferencesStore.h"

namespace tolvane {

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

std::string key(ServerType source, const char* field) { return caseName(source) + "." + field; }

std::int64_t toMillis(SourceStatus::TimePoint at) {
  return std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count();
}

std::optional<SourceStatus::TimePoint> fromMillis(std::optional<std::int64_t> value) {
  if (!value) return std::nullopt;
  return SourceStatus::TimePoint(std::chrono::duration_cast<system_clock::duration>(milliseconds(*value)));
}

}  // namespace

SourceStatusStore::SourceStatusStore() : SourceStatusStore(std::make_shared<platform::PreferencesStore>("sources")) {}

SourceStatusStore::SourceStatusStore(std::shared_ptr<platform::PreferencesStore> store) : store_(std::move(store)) {}

void SourceStatusStore::recordSuccess(ServerType source, milliseconds duration, SourceStatus::TimePoint at) {
  store_->setInteger(key(source, "lastSuccess"), toMillis(at));
  store_->setInteger(key(source, "duration"), duration.count());
}

void SourceStatusStore::recordFailure(ServerType source, const std::string& kind, const std::string& message,
                                      milliseconds duration, SourceStatus::TimePoint at) {
  store_->setInteger(key(source, "lastErrorAt"), toMillis(at));
  store_->setString(key(source, "lastErrorKind"), kind);
  store_->setString(key(source, "lastError"), message);
  store_->setInteger(key(source, "duration"), duration.count());
}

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

}  // namespace tolvane
