// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/SourceStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace tolvane {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Each simulated run gets its own SourceStatusStore under the same ScopedConfigHome. The inner
// block ends the first store before `again` is built, so whatever `again` reports must have been
// kept by the first store under that home.
TEST(SourceStatus, KeptAcrossRunsPerSource) {
  nimbrel::test::ScopedConfigHome home;
  const auto t0 = std::chrono::system_clock::time_point(seconds(1700000000));
  {
    SourceStatusStore store;
    EXPECT_FALSE(store.status(ServerType::sim7).isDown()) << "nothing known is not down";
    // The success at t0 takes 420 ms, and the failure 60 s later is the latest event, so sim7
    // should read as down.
    store.recordSuccess(ServerType::sim7, milliseconds(420), t0);
    store.recordFailure(ServerType::sim7, "status", "HTTP status 503", milliseconds(35), t0 + seconds(60));
    store.recordSuccess(ServerType::receiveSms, milliseconds(90), t0);
  }
  SourceStatusStore again;  // a later run reads what the earlier one kept
  // lastDuration comes from the latest event: the 35 ms of the failure, not the 420 ms of the
  // earlier success.
  const auto sim7 = again.status(ServerType::sim7);
  EXPECT_TRUE(sim7.isDown());
  EXPECT_EQ(sim7.lastSuccess, t0);
  EXPECT_EQ(sim7.lastErrorAt, t0 + seconds(60));
  EXPECT_EQ(sim7.lastErrorKind, "status");
  EXPECT_EQ(sim7.lastError, "HTTP status 503");
  EXPECT_EQ(sim7.lastDuration, milliseconds(35));
  EXPECT_FALSE(again.status(ServerType::receiveSms).isDown());
  // onlineSim was never recorded in either store, so its lastSuccess is empty.
  EXPECT_FALSE(again.status(ServerType::onlineSim).lastSuccess);

  // A success at t0 + 120 s comes after the failure at t0 + 60 s, which clears the down state.
  again.recordSuccess(ServerType::sim7, milliseconds(300), t0 + seconds(120));
  EXPECT_FALSE(again.status(ServerType::sim7).isDown()) << "a later success brings it back";
  EXPECT_EQ(again.status(ServerType::sim7).lastError, "HTTP status 503") << "the last error stays on record";
}

// Each case gets its own config home and store. The probe's handler passes each LoadError on to
// the caller's callback. Then exactly one of finished(count) or timedOut() is called, and only
// that first outcome is stored.
TEST(SourceLoadProbe, RecordsTheOutcomeOfOneLoadOnce) {
  const LoadError refused{"sim7", {}, "Connection refused"};
  const LoadError throttled{"sim7", {}, "HTTP status 429", LoadErrorKind::status, 429};
  // This report names a message page in its second field. The case using it records the load as
  // successful, because a failed message page does not count against the source.
  const LoadError messagePage{"sim7", "messages of http://x/1", "HTTP status 404", LoadErrorKind::status, 404};
  struct Case {
    const char* name;
    std::vector<LoadError> reports;
    // An empty value means the case calls timedOut() instead of finished().
    std::optional<std::size_t> numbers;  // none: timed out
    bool down;
    const char* kind;
    const char* message;
  } cases[] = {
      {"numbers", {}, 12, false, "", ""},
      {"a message page failed: not the source's failure", {messagePage}, 12, false, "", ""},
      {"refused", {refused}, 0, true, "transport", "Connection refused"},
      {"the first report counts", {throttled, refused}, 0, true, "status", "HTTP status 429"},
      {"no numbers", {}, 0, true, "empty", "the answer lists no numbers"},
      {"no answer in time", {}, std::nullopt, true, "timeout", "no answer in time"},
  };
  for (const auto& c : cases) {
    nimbrel::test::ScopedConfigHome home;
    auto freshStore = std::make_shared<SourceStatusStore>();
    SourceLoadProbe probe(freshStore, ServerType::sim7);
    int passedOn = 0;
    const auto handler = probe.handler([&](const LoadError&) { ++passedOn; });
    for (const auto& report : c.reports) handler(report);
    EXPECT_EQ(passedOn, static_cast<int>(c.reports.size())) << c.name << ": every report reaches the caller";
    c.numbers ? probe.finished(*c.numbers) : probe.timedOut();
    probe.finished(5);  // recorded once: a later call changes nothing
    const auto status = freshStore->status(ServerType::sim7);
    EXPECT_EQ(status.isDown(), c.down) << c.name;
    EXPECT_EQ(status.lastErrorKind, c.kind) << c.name;
    EXPECT_EQ(status.lastError, c.message) << c.name;
    // A duration is stored in every case: on success, on failure and on timeout.
    EXPECT_TRUE(status.lastDuration) << c.name;
  }
}

// Some sources deliver more than one list for a single request, and the probe records only on the
// delivery it treats as that source's answer. For sim7 the first delivery counts. For onlineSim a
// lone empty delivery records nothing, and the second delivery's count decides the outcome: 0
// means down, 6 means up.
TEST(SourceLoadProbe, RecordsOnTheSourcesLastDeliveryOfTheRequest) {
  struct Case {
    ServerType source;
    std::vector<std::size_t> deliveries;  // numbers in each list delivered
    bool recorded;
    bool down;
  } cases[] = {
      {ServerType::sim7, {8}, true, false},         {ServerType::sim7, {0}, true, true},
      {ServerType::onlineSim, {0}, false, false},  // its first, always empty delivery is not its answer
      {ServerType::onlineSim, {0, 6}, true, false}, {ServerType::onlineSim, {0, 0}, true, true},
  };
  for (const auto& c : cases) {
    nimbrel::test::ScopedConfigHome home;
    auto freshStore = std::make_shared<SourceStatusStore>();
    const SourceLoadProbe probe(freshStore, c.source);
    // delivered() is called on a const probe.
    for (auto numbers : c.deliveries) probe.delivered(numbers);
    const auto status = freshStore->status(c.source);
    const std::string name = caseName(c.source) + " after " + std::to_string(c.deliveries.size()) + " deliveries";
    EXPECT_EQ(status.lastDuration.has_value(), c.recorded) << name;
    EXPECT_EQ(status.isDown(), c.down) << name;
  }
}

}  // namespace
}  // namespace tolvane
