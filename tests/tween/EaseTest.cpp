/*
 * Checks the easing curves by calling EaseValue() with an elapsed time and a duration and
 * comparing the result with exact ends, hand-derived points, peaks and symmetries. The optional
 * fourth and fifth arguments depend on the curve: overshoot for OutBack, amplitude and period for
 * the elastic curves, flash count and weight for Flash. Most checks use a duration of 1, where
 * elapsed time and fraction are the same number; other durations show that a curve scales. The
 * tests share no state and can run in any order.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

using dn::Ease;
using dn::EaseValue;

constexpr float kPi = 3.14159265358979f;

// Finds the maximum by sampling 100001 times, 0.00001 apart, over a duration of 1. The strict
// comparison keeps the earliest of equal maxima, and the low start value lets the first sample
// win.
float Peak(Ease ease, float* at = nullptr) {
    float best = -1e9f, bestT = 0.f;
    for (int i = 0; i <= 100000; ++i) {
        const float t = static_cast<float>(i) / 100000.f;
        const float v = EaseValue(ease, t, 1.f);
        if (v > best) {
            best = v;
            bestT = t;
        }
    }
    if (at) *at = bestT;
    return best;
}

// Walks the enum by number, so it relies on the values running from 0 without gaps up to Count.
// The comparison is exact because a finished tween has to land on its target, not near it.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const auto ease = static_cast<Ease>(i);
        for (const float duration : {1.f, 0.37f, 4.f}) {
            EXPECT_EQ(EaseValue(ease, 0.f, duration), 0.f) << dn::EaseName(ease);
            EXPECT_EQ(EaseValue(ease, duration, duration), 1.f) << dn::EaseName(ease);
        }
    }
}

// Before the start gives 0 and past the end gives 1. A zero duration counts as finished even at
// elapsed 0, and a NaN elapsed time counts as the start.
TEST(EaseTest, ElapsedIsClampedAndZeroDurationIsFinished) {
    EXPECT_EQ(EaseValue(Ease::OutQuad, -1.f, 1.f), 0.f);
    EXPECT_EQ(EaseValue(Ease::OutQuad, 5.f, 1.f), 1.f);
    EXPECT_EQ(EaseValue(Ease::InQuad, 0.f, 0.f), 1.f);
    EXPECT_EQ(EaseValue(Ease::Linear, std::nanf(""), 1.f), 0.f);
}

// The bare power curve misses its ends: 2^(10·(0 − 1)) is about 0.001 rather than 0, so exact
// equality here needs the ends handled apart.
TEST(EaseTest, ExpoIsExactAtBothEnds) {
    for (const Ease e : {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo}) {
        EXPECT_EQ(EaseValue(e, 0.f, 2.f), 0.f);
        EXPECT_EQ(EaseValue(e, 2.f, 2.f), 1.f);
    }
    // InExpo at 0.5 is 2^(10·(0.5 − 1)) = 2^(−5) = 0.03125, and OutExpo at 0.1 is 1 − 2^(−1) =
    // 0.5.
    EXPECT_NEAR(EaseValue(Ease::InExpo, 0.5f, 1.f), std::exp2(-5.f), 1e-7f);
    EXPECT_NEAR(EaseValue(Ease::OutExpo, 0.1f, 1.f), 0.5f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::InOutExpo, 0.5f, 1.f), 0.5f, 1e-6f);
}

struct Point {
    Ease ease;
    float t;
    float value;
};

TEST(EaseTest, KnownPoints) {
    const float s = 1.70158f;
    const float k = s * 1.525f;
    // Each InOut curve is two half-size copies: InOutQuad at 0.25 is half of InQuad at 0.5, so
    // 0.125, and at 0.75 it is the mirror, 0.875. OutBounce at 0.5 lies in the second bounce:
    // 7.5625·(0.5 − 1.5/2.75)² + 0.75 = 0.765625. InBack at 0.5 is about −0.088, below the start.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.f - std::cos(kPi / 4.f)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4.f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 1.f - 16.f * 0.25f * 0.25f * 0.25f * 0.25f * 0.25f},
        {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, 0.25f * ((s + 1.f) * 0.5f - s)},
        {Ease::OutBack, 0.5f, 0.25f * ((s + 1.f) * -0.5f + s) + 1.f},
        {Ease::InOutBack, 0.25f, 0.5f * 0.25f * ((k + 1.f) * 0.5f - k)},  // 1.525 × the overshoot
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},  // the first bounce touches 1 at its break
    };
    for (const auto& p : points) {
        EXPECT_NEAR(EaseValue(p.ease, p.t, 1.f), p.value, 2e-6f) << dn::EaseName(p.ease) << " at " << p.t;
    }
}

TEST(EaseTest, BounceBreaksAreContinuous) {
    for (const float b : {1.f / 2.75f, 2.f / 2.75f, 2.5f / 2.75f}) {
        // The curve's slope near these breaks is at most about 5.5, so a step of 1e-5 moves it by
        // some 5.5e-5. The tolerance lets that pass but catches a jump between two pieces.
        EXPECT_NEAR(EaseValue(Ease::OutBounce, b - 1e-5f, 1.f), EaseValue(Ease::OutBounce, b + 1e-5f, 1.f),
                    1e-3f);
    }
    // Each bounce touches 1 at a break and dips to 0.75, 0.9375 and 0.984375 halfway between.
    for (const float b : {1.f / 2.75f, 2.f / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(EaseValue(Ease::OutBounce, b, 1.f), 1.f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.5f / 2.75f, 1.f), 0.75f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 2.25f / 2.75f, 1.f), 0.9375f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 2.625f / 2.75f, 1.f), 0.984375f, 1e-5f);
}

// With u = t − 1 the curve is u²·((s + 1)·u + s) + 1. Its slope is zero at u = −2s / (3·(s + 1)),
// about −0.42 for s = 1.70158, which puts the peak of 1.1 at t = 0.58.
TEST(EaseTest, OutBackOvershootsToAboutOnePointOne) {
    float at = 0.f;
    const float peak = Peak(Ease::OutBack, &at);
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
    EXPECT_NEAR(at, 0.58f, 0.01f);
    // A smaller overshoot gives a smaller bump.
    EXPECT_LT(EaseValue(Ease::OutBack, 0.58f, 1.f, 0.5f), EaseValue(Ease::OutBack, 0.58f, 1.f));
}

TEST(EaseTest, OutElasticPeaksNearOnePointEightSeven) {
    float at = 0.f;
    const float peak = Peak(Ease::OutElastic, &at);
    EXPECT_NEAR(peak, 1.87f, 0.01f);
    // The sine's first crest is near 0.105, and the decay pulls the peak a little earlier, to
    // about 0.09.
    EXPECT_LT(at, 0.15f);
    // a·2^(−10t)·sin((t·d − s)·2π/p) + 1 with p = 0.3·d and s = p/(2π)·asin(1/a).
    const float a = 1.70158f, p = 0.3f, sh = p / (2.f * kPi) * std::asin(1.f / a), t = 0.2f;
    // At t = 0.2 the sine is already negative, so the expected value is about 0.83: the swing back
    // below the target.
    EXPECT_NEAR(EaseValue(Ease::OutElastic, t, 1.f),
                a * std::exp2(-10.f * t) * std::sin((t - sh) * 2.f * kPi / p) + 1.f, 1e-5f);
}

// The default period is a share of the duration, 0.9 s for Out over 3 s, so a longer tween has the
// same swings stretched out and not more of them.
TEST(EaseTest, ElasticPeriodScalesWithDuration) {
    for (const Ease e : {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}) {
        for (const float t : {0.1f, 0.33f, 0.5f, 0.8f}) {
            EXPECT_NEAR(EaseValue(e, t * 3.f, 3.f), EaseValue(e, t, 1.f), 1e-4f) << dn::EaseName(e);
        }
    }
    // An explicit period of 0.3 s over 1 s is the default.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 0.4f, 1.f, 1.70158f, 0.3f),
                    EaseValue(Ease::OutElastic, 0.4f, 1.f));
    // InOut defaults to 0.45 × duration.
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutElastic, 0.7f, 1.f, 1.70158f, 0.45f),
                    EaseValue(Ease::InOutElastic, 0.7f, 1.f));
    // Shows that the check above can fail: with the period of Out, InOut gives another value.
    EXPECT_NE(EaseValue(Ease::InOutElastic, 0.7f, 1.f, 1.70158f, 0.3f),
              EaseValue(Ease::InOutElastic, 0.7f, 1.f));
}

// In at t equals 1 − Out at 1 − t: InQuad at 0.3 is 0.09, and OutQuad at 0.7 is 0.91.
TEST(EaseTest, InIsTheMirrorOfOut) {
    const Ease pairs[][2] = {{Ease::InQuad, Ease::OutQuad},    {Ease::InCubic, Ease::OutCubic},
                             {Ease::InSine, Ease::OutSine},    {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},    {Ease::InBack, Ease::OutBack},
                             {Ease::InBounce, Ease::OutBounce}};
    for (const auto& p : pairs) {
        for (const float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
            EXPECT_NEAR(EaseValue(p[0], t, 1.f), 1.f - EaseValue(p[1], 1.f - t, 1.f), 1e-5f)
                << dn::EaseName(p[0]);
        }
    }
}

TEST(EaseTest, SpringPeaksNearOnePointZeroEightFour) {
    float at = 0.f;
    const float peak = Peak(Ease::Spring, &at);
    EXPECT_NEAR(peak, 1.084f, 1e-3f);
    EXPECT_NEAR(at, 0.58f, 0.01f);
    // The formula takes the elapsed fraction, 0.6 / 2 = 0.3 for the call below, so a curve that
    // used seconds would miss.
    const float v = 0.3f;
    const float expected = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.f - v, 2.2f) + v) *
                           (1.f + 1.2f * (1.f - v));
    EXPECT_NEAR(EaseValue(Ease::Spring, 0.6f, 2.f), expected, 1e-6f);
}

// Without a count there is a single flash, which rises once like the plain curve. The 21 points
// include both ends and the middle, where InOut changes halves.
TEST(EaseTest, FlashDefaultsEqualTheirPlainCurves) {
    const Ease pairs[][2] = {{Ease::Flash, Ease::Linear},
                             {Ease::InFlash, Ease::InQuad},
                             {Ease::OutFlash, Ease::OutQuad},
                             {Ease::InOutFlash, Ease::InOutQuad}};
    for (const auto& p : pairs) {
        for (int i = 0; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20.f;
            EXPECT_FLOAT_EQ(EaseValue(p[0], t, 1.f), EaseValue(p[1], t, 1.f))
                << dn::EaseName(p[0]) << " " << t;
        }
    }
}

// A count of n splits the duration into n equal parts that rise and fall in turn, so an odd count
// ends at 1 and an even one at 0. The weight check compares the middles of the third and first
// parts, 5/6 and 1/6, which would be equal without a weight.
TEST(EaseTest, FlashCountAlternatesAndEvenCountsEndAtZero) {
    // Four flashes: up, down, up, down.
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.25f, 1.f, 4.f), 1.f, 1e-6f);
    // 0.375 · 4 = 1.5, halfway down the second flash.
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.375f, 1.f, 4.f), 0.5f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.5f, 1.f, 4.f), 0.f, 1e-6f);
    EXPECT_EQ(EaseValue(Ease::Flash, 1.f, 1.f, 4.f), 0.f);
    EXPECT_EQ(EaseValue(Ease::Flash, 1.f, 1.f, 3.f), 1.f);
    // A positive weight lowers the later flashes.
    EXPECT_LT(EaseValue(Ease::Flash, 5.f / 6.f, 1.f, 3.f, 0.5f),
              EaseValue(Ease::Flash, 1.f / 6.f, 1.f, 3.f, 0.5f));
}

TEST(EaseTest, NamesRoundTrip) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const auto ease = static_cast<Ease>(i);
        Ease parsed = Ease::Linear;
        // Stops the test on a failed lookup, as parsed would still hold Linear and the next
        // comparison would mean nothing.
        ASSERT_TRUE(dn::EaseFromName(dn::EaseName(ease), parsed)) << i;
        EXPECT_EQ(parsed, ease);
    }
    // Names match by exact case, and a failed lookup leaves the output as it was, so a caller can
    // preset a fallback.
    Ease untouched = Ease::OutBack;
    EXPECT_FALSE(dn::EaseFromName("outquad", untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
    EXPECT_EQ(std::string(dn::EaseName(Ease::Count)), "Unknown");
}

}  // namespace
