// The timer queue on its own: due order with ties in scheduling order across cohorts, phase kept, once per
// long frame, nothing before the next frame, cancels from inside callbacks, and timers of one period started
// together staying one cohort, and the answer to whether a one-shot would have fired matching the queue's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/TimerQueue.h"

namespace {

class TimerQueueTest : public ::testing::Test {
  protected:
    dn::TimerQueue queue;
    std::vector<std::string> fired;
    uint64_t frame = 0;
    double now = 0.0;

    dn::TimerId At(const char* name, double delay, double period = 0.0) {
        return queue.Schedule(
            nullptr, name, [this, name] { fired.push_back(name); }, now, delay, period, frame);
    }
    // One frame of `dt` seconds.
    void Step(double dt) {
        ++frame;
        now += dt;
        queue.Run(now, frame);
    }
};

TEST_F(TimerQueueTest, TimersDueTogetherFireInSchedulingOrderAcrossCohorts) {
    // a and c repeat every 0.5 s, b every second: at 1 s all three are due, and go in the order made.
    At("a", 0.5, 0.5);
    At("b", 1.0, 1.0);
    At("c", 0.5, 0.5);
    At("d", 1.0);  // a one-shot due with them
    Step(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "c"}));
    fired.clear();
    Step(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c", "d"}));
    fired.clear();
    Step(0.25);
    EXPECT_TRUE(fired.empty());
    Step(0.25);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "c"}));
}

TEST_F(TimerQueueTest, ALongFrameFiresARepeatingTimerOnceThenItCatchesUpKeepingItsPhase) {
    At("tick", 0.1, 0.1);
    Step(0.35);  // three periods in one frame
    EXPECT_EQ(fired.size(), 1u);
    Step(0.01);
    Step(0.01);
    EXPECT_EQ(fired.size(), 3u) << "one a frame while behind";
    Step(0.01);
    EXPECT_EQ(fired.size(), 3u) << "caught up: next due at 0.4";
    Step(0.03);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(TimerQueueTest, NothingFiresInTheFrameItWasScheduledIn) {
    queue.Schedule(
        nullptr, "outer",
        [this] {
            fired.push_back("outer");
            // Due at once, but made inside this frame: it waits for the next.
            queue.Schedule(
                nullptr, "inner", [this] { fired.push_back("inner"); }, now, 0.0, 0.0, frame);
        },
        now, 0.0, 0.0, frame);
    queue.Run(now, frame);
    EXPECT_TRUE(fired.empty()) << "scheduled this frame";
    Step(0.01);
    EXPECT_EQ(fired, std::vector<std::string>{"outer"});
    Step(0.01);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerQueueTest, CancelsFromInsideACohortTakeEffectAtOnce) {
    dn::TimerId second, third;
    queue.Schedule(
        nullptr, "first",
        [&] {
            fired.push_back("first");
            queue.Cancel(second);  // a later member of the same cohort
        },
        now, 0.1, 0.1, frame);
    second = At("second", 0.1, 0.1);
    third = At("third", 0.1, 0.1);
    queue.Schedule(
        nullptr, "self",
        [&] {
            fired.push_back("self");
            queue.Cancel(third);
        },
        now, 0.1, 0.1, frame);
    EXPECT_EQ(queue.cohortCount(), 1u);
    Step(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "third", "self"}));
    EXPECT_FALSE(queue.IsActive(second));
    EXPECT_FALSE(queue.IsActive(third));
    fired.clear();
    Step(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "self"}));
    EXPECT_EQ(queue.size(), 2u);
}

// A cohort keeps its members in place until one leaves; whichever ones leave (the first, one in the middle,
// the last, or all), the rest go on firing in scheduling order.
TEST_F(TimerQueueTest, ACohortKeepsItsOrderWhicheverMembersLeave) {
    const std::vector<std::vector<int>> leaving = {{0}, {2}, {4}, {0, 3}, {1, 2, 3}, {0, 1, 2, 3, 4}, {}};
    for (const std::vector<int>& gone : leaving) {
        SCOPED_TRACE(testing::PrintToString(gone));
        queue.Clear();
        fired.clear();
        std::vector<dn::TimerId> ids;
        static const char* const kNames[] = {"0", "1", "2", "3", "4"};
        for (const char* name : kNames) ids.push_back(At(name, 0.1, 0.1));
        ASSERT_EQ(queue.cohortCount(), 1u);
        Step(0.1);
        for (int i : gone) queue.Cancel(ids[size_t(i)]);
        fired.clear();
        Step(0.1);
        Step(0.1);
        std::vector<std::string> want;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 5; ++i)
                if (std::find(gone.begin(), gone.end(), i) == gone.end()) want.push_back(std::to_string(i));
        EXPECT_EQ(fired, want);
    }
}

// Clear forgets every timer: the old ones no longer read as active, fire or keep their callbacks alive, and
// the new ones start afresh.
TEST_F(TimerQueueTest, ClearForgetsEveryTimer) {
    auto held = std::make_shared<int>(0);
    const dn::TimerId old = queue.Schedule(
        nullptr, "old", [this, held] { fired.push_back("old"); }, now, 0.1, 0.1, frame);
    Step(0.1);
    ASSERT_EQ(fired, std::vector<std::string>{"old"});
    queue.Clear();
    EXPECT_FALSE(queue.IsActive(old));
    EXPECT_EQ(held.use_count(), 1) << "the old callback is gone";
    fired.clear();
    const dn::TimerId fresh = At("fresh", 0.1, 0.1);
    EXPECT_TRUE(queue.IsActive(fresh));
    Step(0.1);
    EXPECT_EQ(fired, std::vector<std::string>{"fresh"});
}

TEST_F(TimerQueueTest, ManyTimersStartedOverAFewFramesAreAFewCohorts) {
    for (int f = 0; f < 6; ++f) {
        for (int i = 0; i < 1000; ++i)
            queue.Schedule(
                nullptr, "t", [] {}, now, 0.1, 0.1, frame);
        Step(1.0 / 60.0);
    }
    EXPECT_EQ(queue.size(), 6000u);
    EXPECT_EQ(queue.cohortCount(), 6u);
    for (int f = 0; f < 60; ++f) Step(1.0 / 60.0);
    EXPECT_EQ(queue.cohortCount(), 6u) << "a cohort stays one";
    // One-shots with different delays are cohorts of one, gone once fired.
    for (int i = 0; i < 10; ++i) At("once", 0.01 * (i + 1));
    EXPECT_EQ(queue.cohortCount(), 16u);
    Step(0.2);
    EXPECT_EQ(queue.cohortCount(), 6u);
    EXPECT_EQ(fired.size(), 10u);
}

// A store that keeps a timer's schedule instead of the timer asks the queue whether it would have fired by
// now; the answer must be the queue's own, frame by frame, ties and the frame it was made in included.
TEST_F(TimerQueueTest, WouldHaveFiredAgreesWithTheQueueFrameByFrame) {
    constexpr double kFrame = 1.0 / 60.0;
    Step(kFrame);
    const double scheduledAt = now;
    const uint64_t scheduledFrame = frame;
    const double delays[] = {0.0, 0.001, kFrame, 2 * kFrame, 0.05, 0.1999, 0.2};
    std::vector<dn::TimerId> ids;
    for (double delay : delays) ids.push_back(At("one", delay));
    EXPECT_FALSE(queue.WouldHaveFired(scheduledAt, 0.0, scheduledFrame)) << "before any Run of a later frame";
    for (int f = 0; f < 16; ++f) {
        Step(kFrame);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(queue.WouldHaveFired(scheduledAt, delays[i], scheduledFrame), !queue.IsActive(ids[i]))
                << "delay " << delays[i] << " after frame " << f;
    }
}

// Scheduling as of an earlier moment gives the timer that was scheduled then: same due time, and not in
// the frame it was first made in.
TEST_F(TimerQueueTest, ATimerScheduledAsOfAnEarlierFrameFiresWithTheOneMadeThen) {
    constexpr double kFrame = 1.0 / 60.0;
    Step(kFrame);
    const double then = now;
    const uint64_t thenFrame = frame;
    At("original", 0.05);
    Step(kFrame);
    queue.Schedule(
        nullptr, "taken over", [this] { fired.push_back("taken over"); }, then, 0.05, 0.0, thenFrame);
    std::vector<int> firedAt;
    for (int f = 0; f < 6; ++f) {
        Step(kFrame);
        while (firedAt.size() < fired.size()) firedAt.push_back(f);
    }
    ASSERT_EQ(fired, (std::vector<std::string>{"original", "taken over"}));
    EXPECT_EQ(firedAt[0], firedAt[1]);
}

}  // namespace
