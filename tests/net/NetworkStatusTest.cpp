#include "platform/net/NetworkStatus.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct NetworkStatusTest : ::testing::Test {
    void TearDown() override { dn::SetNetworkOverride(std::nullopt); }
};

TEST_F(NetworkStatusTest, OverrideFixesTheAnswer) {
    dn::SetNetworkOverride(false);
    EXPECT_FALSE(dn::NetworkReachable());
    dn::SetNetworkOverride(true);
    EXPECT_TRUE(dn::NetworkReachable());
    dn::SetNetworkOverride(false);
    EXPECT_FALSE(dn::NetworkReachable());
}

TEST_F(NetworkStatusTest, ProbedAnswerIsCachedBetweenFrames) {
    dn::SetNetworkOverride(std::nullopt);
    const bool first = dn::NetworkReachable();
    // Far more calls than a second of frames: only the cached answer can keep this cheap and constant.
    const auto start = std::chrono::steady_clock::now();
    bool same = true;
    for (int i = 0; i < 100000; ++i) same = same && dn::NetworkReachable() == first;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(same);
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
}

}  // namespace
