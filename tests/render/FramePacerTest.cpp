/*
 * Checks the pacing of frames with clock times passed in by hand, so nothing here sleeps. Advance
 * takes the time of a frame and reports the seconds since the last one, held between zero and a
 * maximum; it also sets when the next frame is due, which SecondsUntilNextFrame reads.
 */
#include "platform/render/FramePacer.h"

#include <gtest/gtest.h>

namespace dn {
namespace {

// The period of a pacer whose rate was never set, in seconds.
constexpr double kFrame = 1.0 / 60.0;

TEST(FramePacer, FirstFrameReportsOnePeriod) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(30);
    EXPECT_FLOAT_EQ(pacer.Advance(100.0), 1.0f / 30.0f);

    FramePacer unpaced;
    unpaced.SetTargetFrameRate(0);
    // Without a target rate there is no period to report, so the first delta falls back to a
    // sixtieth of a second.
    EXPECT_FLOAT_EQ(unpaced.Advance(100.0), 1.0f / 60.0f);
}

TEST(FramePacer, ReportsTimeBetweenFrames) {
    FramePacer pacer;
    pacer.Advance(10.0);
    EXPECT_NEAR(pacer.Advance(10.0 + kFrame), kFrame, 1e-6);
    EXPECT_NEAR(pacer.Advance(10.0 + 2.5 * kFrame), 1.5 * kFrame, 1e-6);
}

TEST(FramePacer, ClampsTheDeltaAfterAStall) {
    FramePacer pacer;
    pacer.Advance(0.0);
    // The maximum is 0.1 s until SetMaxDelta changes it.
    EXPECT_FLOAT_EQ(pacer.Advance(3.0), 0.1f);
    pacer.SetMaxDelta(0.25f);
    EXPECT_FLOAT_EQ(pacer.Advance(4.0), 0.25f);
}

TEST(FramePacer, NeverReportsNegativeTime) {
    FramePacer pacer;
    pacer.Advance(5.0);
    // A clock that steps back from 5 to 4 gives zero, not minus one.
    EXPECT_FLOAT_EQ(pacer.Advance(4.0), 0.0f);
}

TEST(FramePacer, WaitsUntilTheNextDueTime) {
    FramePacer pacer;
    EXPECT_EQ(pacer.SecondsUntilNextFrame(0.0), 0.0) << "nothing to wait for before the first frame";
    pacer.Advance(0.0);
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(0.005), kFrame - 0.005, 1e-9);
    EXPECT_EQ(pacer.SecondsUntilNextFrame(0.5), 0.0);
}

TEST(FramePacer, KeepsPhaseWhenSlightlyLate) {
    FramePacer pacer;
    pacer.Advance(0.0);
    pacer.Advance(kFrame + 0.002);
    // Due at two periods, not one period after the late frame: small lateness does not drift the rate.
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(kFrame + 0.002), kFrame - 0.002, 1e-9);
}

TEST(FramePacer, RestartsPhaseWhenAWholePeriodLate) {
    FramePacer pacer;
    pacer.Advance(0.0);
    // The frame was due at 1/60 s and comes at 0.2 s, twelve periods after the first, so the old
    // schedule is dropped.
    pacer.Advance(0.2);
    // No burst of catch-up frames: the next one is a full period after the late frame.
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(0.2), kFrame, 1e-9);
}

TEST(FramePacer, UnpacedFramesNeverWait) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(0);
    pacer.Advance(0.0);
    EXPECT_EQ(pacer.SecondsUntilNextFrame(0.0), 0.0);
    pacer.SetTargetFrameRate(-5);
    // Negative rates are stored as zero, which means unpaced.
    EXPECT_EQ(pacer.GetTargetFrameRate(), 0);
}

}  // namespace
}  // namespace dn
