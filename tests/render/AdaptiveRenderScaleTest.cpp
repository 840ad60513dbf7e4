#include "platform/render/AdaptiveRenderScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace dn {
namespace {

constexpr double kVsync = 1000.0 / 60.0;
constexpr double kMissed = 2 * kVsync;  // a frame that missed one vsync

// Feeds `frames` intervals from `interval(scale)` and returns the scales handed back, one per frame.
std::vector<float> Feed(AdaptiveRenderScale& scale, int frames,
                        const std::function<double(float)>& interval) {
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) seen.push_back(scale.OnFrame(interval(scale.GetScale())));
    return seen;
}

TEST(AdaptiveRenderScale, HoldsFullSizeWhileFramesKeepTimeAndAStallNowAndThenDoesNotCount) {
    AdaptiveRenderScale scale;
    int frame = 0;
    // One stall a second: one in each window of 60.
    const auto seen = Feed(scale, 2000, [&](float) { return ++frame % 60 == 0 ? 120.0 : kVsync; });
    for (const float s : seen) ASSERT_FLOAT_EQ(s, 1.0f);
}

TEST(AdaptiveRenderScale, SlowFramesStepItDownToTheFloorAndNoFurther) {
    AdaptiveRenderScale scale;
    const auto seen = Feed(scale, 40, [](float) { return kMissed; });
    // Two slow frames per step: 0.9 after the second, 0.5 after the tenth.
    EXPECT_FLOAT_EQ(seen[0], 1.0f);
    EXPECT_FLOAT_EQ(seen[1], 0.9f);
    EXPECT_FLOAT_EQ(seen[3], 0.8f);
    EXPECT_FLOAT_EQ(seen[8], 0.6f);
    EXPECT_FLOAT_EQ(seen[9], 0.5f);
    EXPECT_FLOAT_EQ(seen.back(), 0.5f);
}

// A phone that keeps time only at 0.7 or below: the scale finds 0.7, stays there almost all the time, and
// tries 0.8 ever more rarely, so slow frames become rare.
TEST(AdaptiveRenderScale, SettlesWhereThePhoneKeepsTimeAndTriesToClimbEverMoreRarely) {
    AdaptiveRenderScale scale;
    const auto phone = [](float s) { return s > 0.75f ? kMissed : kVsync; };
    const auto seen = Feed(scale, 20000, phone);
    int climbs = 0, climbsLate = 0, slowLate = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] > seen[i - 1]) {
            ++climbs;
            climbsLate += i >= 10000;
        }
        if (i >= 10000 && phone(seen[i - 1]) > 20.0) ++slowLate;
    }
    EXPECT_FLOAT_EQ(seen.back(), 0.7f);
    EXPECT_LE(climbs, 16) << "each failed climb doubles the wait";
    EXPECT_LE(climbsLate, 6) << "at the longest wait, one try every 32 s";
    EXPECT_LT(slowLate, 10000 / 100) << "under 1 % of frames slow once settled";
}

TEST(AdaptiveRenderScale, HeadroomBringsItBackUpAndAClimbThatHoldsKeepsTheShortWait) {
    AdaptiveRenderScale scale;
    Feed(scale, 10, [](float) { return kMissed; });
    ASSERT_FLOAT_EQ(scale.GetScale(), 0.5f);
    const auto seen = Feed(scale, 5 * 120, [](float) { return kVsync; });
    EXPECT_FLOAT_EQ(seen[118], 0.5f);
    EXPECT_FLOAT_EQ(seen[119], 0.6f) << "a step up after two calm seconds";
    EXPECT_FLOAT_EQ(seen[239], 0.7f) << "and after two more, the last climb having held";
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST(AdaptiveRenderScale, AFixedScaleHoldsOnItsStepUntilAdaptingResumes) {
    AdaptiveRenderScale scale;
    scale.Fix(0.73f);
    EXPECT_TRUE(scale.IsFixed());
    for (const float s : Feed(scale, 100, [](float) { return kMissed; })) ASSERT_FLOAT_EQ(s, 0.7f);
    scale.Fix(0.2f);
    EXPECT_FLOAT_EQ(scale.GetScale(), 0.5f);
    scale.Fix(1.0f);
    scale.Adapt();
    EXPECT_FALSE(scale.IsFixed());
    EXPECT_FLOAT_EQ(Feed(scale, 2, [](float) { return kMissed; }).back(), 0.9f);
}

}  // namespace
}  // namespace dn
