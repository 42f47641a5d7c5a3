#include "tolvane/sources/SourceStatus.h"

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

namespace tolvane {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(SourceStatus, KeptAcrossRunsPerSource) {
  nimbrel::test::ScopedConfigHome home;
  const auto t0 = std::chrono::system_clock::time_point(seconds(1700000000));
  {
    SourceStatusStore store;
    EXPECT_FALSE(store.status(ServerType::sim7).isDown()) << "nothing known is not down";
    store.recordSuccess(ServerType::sim7, milliseconds(420), t0);
    store.recordFailure(ServerType::sim7, "status", "HTTP status 503", milliseconds(35), t0 + seconds(60));
    store.recordSuccess(ServerType::receiveSms, milliseconds(90), t0);
  }
  SourceStatusStore again;  // a later run reads what the earlier one kept
  const auto sim7 = again.status(ServerType::sim7);
  EXPECT_TRUE(sim7.isDown());
  EXPECT_EQ(sim7.lastSuccess, t0);
  EXPECT_EQ(sim7.lastErrorAt, t0 + seconds(60));
  EXPECT_EQ(sim7.lastErrorKind, "status");
  EXPECT_EQ(sim7.lastError, "HTTP status 503");
  EXPECT_EQ(sim7.lastDuration, milliseconds(35));
  EXPECT_FALSE(again.status(ServerType::receiveSms).isDown());
  EXPECT_FALSE(again.status(ServerType::onlineSim).lastSuccess);

  again.recordSuccess(ServerType::sim7, milliseconds(300), t0 + seconds(120));
  EXPECT_FALSE(again.status(ServerType::sim7).isDown()) << "a later success brings it back";
  EXPECT_EQ(again.status(ServerType::sim7).lastError, "HTTP status 503") << "the last error stays on record";
}

}  // namespace
}  // namespace tolvane
