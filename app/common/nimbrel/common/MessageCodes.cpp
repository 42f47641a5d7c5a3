// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/MessageCodes.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "tolvane/codes/VerificationCode.h"

namespace nimbrel {

namespace {

// Messages are told apart by a 64-bit hash of their text and its length, so that a long mail
// body is not kept a second time.
struct Key {
  std::size_t hash;
  std::size_t size;
  bool operator==(const Key& other) const { return hash == other.hash && size == other.size; }
};
struct KeyHash {
  std::size_t operator()(const Key& key) const { return key.hash ^ (key.size * 0x9e3779b97f4a7c15ULL); }
};

constexpr std::size_t kMaxEntries = 8192;

// Loads finish on worker threads and may still prime the cache while the process exits, so the
// cache is never destroyed.
struct Cache {
  std::mutex mutex;
  std::unordered_map<Key, std::optional<std::string>, KeyHash> codes;
};
Cache& cache() {
  static auto* shared = new Cache();
  return *shared;
}

Key keyOf(std::string_view kind, std::string_view a, std::string_view b = {}) {
  std::hash<std::string_view> h;
  const std::size_t hash = h(kind) ^ (h(a) * 31) ^ (h(b) * 1000003);
  return {hash, a.size() * 65537 + b.size()};
}

template <class Compute>
std::optional<std::string> cached(const Key& key, Compute compute) {
  Cache& shared = cache();
  {
    std::lock_guard lock(shared.mutex);
    if (auto it = shared.codes.find(key); it != shared.codes.end()) return it->second;
  }
  auto code = compute();  // outside the lock: scans run in parallel
  std::lock_guard lock(shared.mutex);
  if (shared.codes.size() >= kMaxEntries) shared.codes.clear();
  shared.codes.emplace(key, code);
  return code;
}

}  // namespace

std::optional<std::string> MessageCodes::of(const tolvane::SmsData& sms) {
  if (sms.pageCode) return *sms.pageCode;  // found by the source, in the text as the page had it
  return cached(keyOf("sms", sms.text), [&] { return tolvane::verificationCode(sms); });
}

std::optional<std::string> MessageCodes::of(const tolvane::EmailsData::EmailData& mail) {
  return cached(keyOf("mail", mail.subject, mail.message), [&] { return tolvane::verificationCode(mail); });
}

std::optional<std::string> MessageCodes::newest(const std::vector<tolvane::SmsData>& messages) {
  for (const auto& message : messages) {
    if (auto code = of(message)) return code;
  }
  return std::nullopt;
}

std::optional<std::string> MessageCodes::newest(const std::vector<tolvane::EmailsData::EmailData>& messages) {
  for (const auto& message : messages) {
    if (auto code = of(message)) return code;
  }
  return std::nullopt;
}

void MessageCodes::prime(const std::vector<tolvane::SmsData>& messages) {
  for (const auto& message : messages) (void)of(message);
}

void MessageCodes::prime(const std::vector<tolvane::EmailsData::EmailData>& messages) {
  for (const auto& message : messages) (void)of(message);
}

}  // namespace nimbrel
