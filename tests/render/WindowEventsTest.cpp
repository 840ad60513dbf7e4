// The contact bookkeeping both windows share (the desktop's SDL window and the browser's canvas).
#include "platform/render/WindowEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dn::WindowEvent;
using Kind = dn::WindowEventKind;

struct Seen {
    Kind kind;
    int finger;
    glm::vec2 position;
};

// Copies the queued events out before Clear empties the queue. Each call also ends a poll, so
// later checks see only what came after it.
std::vector<Seen> Take(dn::WindowEvents& events) {
    std::vector<Seen> seen;
    for (const WindowEvent& e : events.events()) seen.push_back({e.kind, e.finger, e.position});
    events.Clear();
    return seen;
}

class WindowEventsTest : public ::testing::Test {
  protected:
    // Half the reference size: one window pixel is two reference pixels.
    dn::ScreenCanvas canvas{{540, 960}};
    // Must stay declared after canvas: members are initialised in declaration order, and this one
    // is constructed from it.
    dn::WindowEvents events{canvas};
    static constexpr std::int64_t kTouch = 7;
};

// A contact is identified by device and finger number together, while the reported id is a small
// slot number. Touch 100, the mouse and touch 101 take 0, 1 and 2; lifting 100 frees 0, which
// touch 102 then gets, and the mouse still moves as 1.
TEST_F(WindowEventsTest, EachContactTakesTheLowestFreeIdAndKeepsItUntilItLifts) {
    events.ContactDown(kTouch, 100, {10, 20});
    events.ContactDown(dn::WindowEvents::kMouseDevice, 0, {30, 40});
    events.ContactDown(kTouch, 101, {50, 60});
    events.ContactUp(kTouch, 100, {11, 21});
    events.ContactDown(kTouch, 102, {70, 80});  // takes the id the first finger left
    events.ContactMove(dn::WindowEvents::kMouseDevice, 0, {31, 41});
    const std::vector<Seen> seen = Take(events);
    ASSERT_EQ(seen.size(), 6u);
    const int ids[] = {0, 1, 2, 0, 0, 1};
    const Kind kinds[] = {Kind::FingerDown, Kind::FingerDown, Kind::FingerDown,
                          Kind::FingerUp,   Kind::FingerDown, Kind::FingerMove};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].finger, ids[i]) << i;
        EXPECT_EQ(seen[i].kind, kinds[i]) << i;
    }
    // The window is half size with no offset, so (10, 20) / 0.5 gives (20, 40).
    EXPECT_EQ(seen[0].position, glm::vec2(20, 40)) << "positions are in reference pixels";
    EXPECT_EQ(seen[3].position, glm::vec2(22, 42)) << "a lift reports where it lifted";
}

TEST_F(WindowEventsTest, ContactsThatAreNotDownAreIgnoredAndASecondDownLiftsFirst) {
    events.ContactMove(kTouch, 5, {1, 1});
    events.ContactUp(kTouch, 5, {1, 1});
    EXPECT_TRUE(Take(events).empty());

    events.ContactDown(kTouch, 5, {1, 1});
    events.ContactDown(kTouch, 5, {2, 2});  // its up was lost: the contact lifts, then comes down again
    const std::vector<Seen> seen = Take(events);
    // Down, up, down: the forced lift frees id 0 before the second down claims it, so the finger
    // keeps its number.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].kind, Kind::FingerUp);
    EXPECT_EQ(seen[2].kind, Kind::FingerDown);
    EXPECT_EQ(seen[2].finger, 0);
}

// Going to the background releases held contacts first and reports Background last, so a listener
// has no finger still down when it arrives. The second call adds nothing.
TEST_F(WindowEventsTest, TheBackgroundLiftsEveryContactOnceAndQuitIsSaidOncePerPoll) {
    events.ContactDown(kTouch, 1, {10, 10});
    events.ContactDown(kTouch, 2, {20, 20});
    // Empties the queue but not the record of held contacts, which Background still needs to lift
    // them.
    Take(events);
    events.Foreground();  // not in the background: nothing
    events.Background();
    events.Background();
    std::vector<Seen> seen = Take(events);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, Kind::FingerUp);
    // The contact went down at window (10, 10), which is (20, 20) in reference pixels.
    EXPECT_EQ(seen[0].position, glm::vec2(20, 20)) << "lifted where it last was";
    EXPECT_EQ(seen[1].kind, Kind::FingerUp);
    EXPECT_EQ(seen[2].kind, Kind::Background);
    events.ContactMove(kTouch, 1, {30, 30});  // lifted: gone
    events.Foreground();
    events.Quit();
    events.Quit();
    seen = Take(events);
    // The move adds no event because its contact was already released, and the two Quit calls
    // merge into one.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, Kind::Foreground);
    EXPECT_EQ(seen[1].kind, Kind::Quit);
    // The Clear inside the previous Take re-arms Quit, so it is reported once more.
    events.Quit();
    EXPECT_EQ(Take(events).size(), 1u) << "a new poll may hear it again";
}

}  // namespace
