/*
 * Checks that an override fixes the reachability answer and that, without one, a probe's answer is
 * cached for a second. Both are set through free functions and outlive a test, so the fixture
 * clears the override and the second test removes its own probe.
 */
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

// Probes are counted on a fake clock, so the test says what the cache does whatever the machine's load.
TEST_F(NetworkStatusTest, TheInterfacesAreProbedAtMostOnceASecond) {
    dn::SetNetworkOverride(std::nullopt);
    int probes = 0;
    bool up = true;
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    dn::SetNetworkProbe({[&] {
                             ++probes;
                             return up;
                         },
                         [&] { return now; }});
    bool same = true;
    for (int i = 0; i < 100000; ++i) same = same && dn::NetworkReachable();
    EXPECT_TRUE(same);
    EXPECT_EQ(probes, 1) << "calls within a second read the cached answer";

    up = false;
    // 999 ms after the probe the old answer holds; at exactly 1000 ms it has expired, so the limit
    // itself counts as expired.
    now += std::chrono::milliseconds(999);
    EXPECT_TRUE(dn::NetworkReachable()) << "still the cached answer";
    now += std::chrono::milliseconds(1);
    EXPECT_FALSE(dn::NetworkReachable()) << "a second on, the interfaces are asked again";
    EXPECT_EQ(probes, 2);
    // The lambdas refer to this test's locals, so they must be gone before it returns.
    dn::SetNetworkProbe({});
}

}  // namespace
