// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nimbrel {

// Local stand-ins for the outside services the application starts. They make no network calls;
// each records what it was asked, in one shared log, so that the start-up can be checked.
class ServiceLog {
 public:
  void record(std::string entry);
  std::vector<std::string> entries() const;
  std::size_t count(const std::string& entry) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Crash reporting and usage analytics, started with their default configuration.
class CrashReportingService {
 public:
  explicit CrashReportingService(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}
  void configure();

 private:
  std::shared_ptr<ServiceLog> log_;
};

// The tracking-transparency authorization. The stand-in answers "denied" unless a test sets
// another status; the answer arrives on a background thread, as the platform's does.
class TrackingAuthorization {
 public:
  enum class Status { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

  explicit TrackingAuthorization(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}
  void requestAuthorization(std::function<void(Status)> completion);
  void setStatus(Status status);

 private:
  std::shared_ptr<ServiceLog> log_;
  mutable std::mutex mutex_;
  Status status_ = Status::denied;
};

// The advertising SDK: told whether it may publish the vendor identifier, then started with the
// application's identifier (24 hexadecimal digits; anything else is a start error).
class AdvertisingSdk {
 public:
  explicit AdvertisingSdk(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}
  void setPublishesVendorIdentifier(bool allowed);
  // Throws std::invalid_argument for an identifier that is not 24 hexadecimal digits.
  void start(const std::string& applicationId);

 private:
  std::shared_ptr<ServiceLog> log_;
};

struct OutsideServices {
  std::shared_ptr<ServiceLog> log;
  std::shared_ptr<CrashReportingService> crashReporting;
  std::shared_ptr<TrackingAuthorization> tracking;
  std::shared_ptr<AdvertisingSdk> advertising;

  static OutsideServices standIns();
};

}  // namespace nimbrel
