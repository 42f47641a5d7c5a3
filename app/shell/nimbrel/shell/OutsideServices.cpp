// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/shell/OutsideServices.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "tolvane/platform/Dispatch.h"

namespace nimbrel {

// Appends under the mutex, so records from requestAuthorization's background completion and from
// the calling thread cannot race. Duplicate entries are kept in order.
void ServiceLog::record(std::string entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
}

// Returns a copy taken under the lock, so a caller can read it while other threads keep recording.
std::vector<std::string> ServiceLog::entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

// Counts exact whole-string matches only; an "advertising.start" entry that carries an identifier
// does not match "advertising.start".
std::size_t ServiceLog::count(const std::string& entry) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count(entries_.begin(), entries_.end(), entry));
}

void CrashReportingService::configure() { log_->record("crashReporting.configure"); }

// The status is read under the lock before dispatching, so a later setStatus does not change an
// answer already queued. The completion runs afterwards on the global dispatch queue, not inside
// this call, and an empty completion is skipped.
void TrackingAuthorization::requestAuthorization(std::function<void(Status)> completion) {
  log_->record("tracking.request");
  Status status;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status = status_;
  }
  tolvane::platform::Dispatch::global().async([status, completion = std::move(completion)]() {
    if (completion) completion(status);
  });
}

void TrackingAuthorization::setStatus(Status status) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
}

void AdvertisingSdk::setPublishesVendorIdentifier(bool allowed) {
  log_->record(allowed ? "advertising.vendorIdentifier=allowed" : "advertising.vendorIdentifier=denied");
}

void AdvertisingSdk::start(const std::string& applicationId) {
  // The length check comes first. isxdigit accepts both letter cases, so 24 hex digits pass in any
  // case, while 23 or 25 characters fail.
  const bool valid = applicationId.size() == 24 && std::all_of(applicationId.begin(), applicationId.end(),
                                                               [](unsigned char c) { return std::isxdigit(c) != 0; });
  // The failure is logged before the throw, so the log shows the attempt even when the caller
  // catches the exception.
  if (!valid) {
    log_->record("advertising.startFailed");
    throw std::invalid_argument("advertising application id must be 24 hexadecimal digits");
  }
  log_->record("advertising.start " + applicationId);
}

// All three services share one log, so its entries show the order of calls across them.
OutsideServices OutsideServices::standIns() {
  OutsideServices s;
  s.log = std::make_shared<ServiceLog>();
  s.crashReporting = std::make_shared<CrashReportingService>(s.log);
  s.tracking = std::make_shared<TrackingAuthorization>(s.log);
  s.advertising = std::make_shared<AdvertisingSdk>(s.log);
  return s;
}

}  // namespace nimbrel
