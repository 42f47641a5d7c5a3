#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/sources/SourceStatus.h"

namespace nimbrel {

// Records how one request for a source's numbers went: a list with numbers is a success, a
// failure is recorded with its kind, and an answer without a failure that lists no numbers is
// recorded as "empty" (a page that changed shape reads like that). Called on the completion's
// thread; the store takes the writes from any thread.
class SourceLoadRecorder {
 public:
  SourceLoadRecorder(tolvane::ServerType source, std::shared_ptr<tolvane::SourceStatusStore> store);

  // A failure of the number list itself (failures of single message pages are not the source's).
  void failed(const tolvane::LoadError& error);
  // A delivery of `count` numbers; the source that answers twice delivers an empty list first.
  void delivered(std::size_t count);

 private:
  std::chrono::milliseconds elapsed() const;

  tolvane::ServerType source_;
  std::shared_ptr<tolvane::SourceStatusStore> store_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  bool failed_ = false;
  std::size_t deliveries_ = 0;
};

}  // namespace nimbrel
