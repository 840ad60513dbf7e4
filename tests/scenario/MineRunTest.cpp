// A new player in the mine: the first touch, the taps that drive the digger down, and the crash when the
// digger overheats. Played on the real executable through the touch area, as a person plays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

// Scripted runs of the headless game are checked here by setting their state lines against their
// trace: the trace gives the frame and time of starts, breaks, crashes, sounds and pulses, while
// the state lines give height, money and flags. The tests share nothing, as each plays on its own
// HeadlessRun with a fresh data folder. A run must pass Played before its records are read. The
// constant is one frame at 60 per second, the unit of slack in the time checks.
constexpr double kFrame = 1.0 / 60.0;

// Adds up the first value of the OnFoundTreasure events, the part of the money that breaks alone
// do not explain; without treasure it is 0.
double TreasureMoney(const RunResult& r) {
    double sum = 0.0;
    for (const TraceLine& found : r.Events("OnFoundTreasure")) sum += found.values.at(0).get<double>();
    return sum;
}

TEST(FirstRun, TheMineWaitsThenTheTouchStartsTheRunAndTapsDigDown) {
    HeadlessRun game;
    const RunResult r = game.Run(
        "date 2027-03-05\n"
        "frames 20\n"  // a third of a second in: too early for a run
        "touch\n"
        "state\n"
        "wait 0.5\n"
        "state\n"
        "down 540 960\n"  // the finger lands on the touch area; no frame runs before the state line
        "state\n"
        "up\n"
        "tap 3 3\n"  // slow enough that the digger cools between taps
        "state\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 4u) << r.out;
    const auto& early = r.states[0];
    const auto& ready = r.states[1];
    const auto& started = r.states[2];
    const auto& dug = r.states[3];

    EXPECT_EQ(early["scene"], "LevelUpdate1");
    EXPECT_EQ(early["camera"], "CMMining");
    EXPECT_EQ(early["gameReady"], false);
    EXPECT_EQ(early["gameStarted"], false);
    EXPECT_EQ(Number(early, "money"), 0.0);
    EXPECT_EQ(Number(early, "maxStamina"), 5.0);
    EXPECT_EQ(ready["gameReady"], true);
    EXPECT_EQ(ready["gameStarted"], false) << "a touch in the first 0.7 s must not start a run";
    EXPECT_EQ(Number(ready, "diggerY"), Number(early, "diggerY"));

    const auto starts = r.Events("OnStart");
    ASSERT_EQ(starts.size(), 1u) << r.Describe();
    // No frame runs between the second state line and `down`, so the start carries that line's
    // frame; an accepted early touch would show a lower one.
    EXPECT_EQ(starts[0].frame, ready["frame"].get<long long>())
        << "the run starts with the touch after 0.7 s";
    EXPECT_EQ(started["gameStarted"], true);
    EXPECT_FLOAT_EQ(float(Number(started, "speed")), 5.5f) << "OnStart sets 0.5 and the same touch adds 5";
    EXPECT_FLOAT_EQ(float(Number(started, "dragCooldown")), 1.f);

    EXPECT_EQ(r.Count("event", "OnCrash"), 0u) << "three taps a second never fill the heat bar";
    EXPECT_EQ(dug["gameStarted"], true);
    EXPECT_LT(Number(dug, "diggerY"), Number(started, "diggerY")) << "the taps drive the digger down";

    const auto digs = r.Events("OnDig");
    ASSERT_FALSE(digs.empty()) << "the digger broke no piece in 3 s of tapping\n" << r.Describe();
    EXPECT_GT(digs.front().frame, starts[0].frame)
        << "the digger rests above the blocks until the run starts";
    // Every piece pays IncomeList[0] (1) x the gift multiplier (1) x the stage (1).
    EXPECT_EQ(Number(dug, "money"), double(digs.size()) + TreasureMoney(r));
}

TEST(FirstRun, DigSoundsAtMostOncePerSecondAndLootOneBreakInFive) {
    HeadlessRun game;
    const RunResult r = game.Run("date 2027-03-05\nwait 1\ntouch\ntap 3 4\nstate\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 1u);
    const auto digs = r.Events("OnDig");
    ASSERT_GE(digs.size(), 5u) << r.Describe();

    const auto sounds = r.Lines("sound", "DigSound");
    ASSERT_FALSE(sounds.empty());
    // Half a frame of slack absorbs rounding, yet a gap of 59 frames, 0.983 s, still falls below
    // the bound of 0.992 s.
    for (size_t i = 1; i < sounds.size(); ++i)
        EXPECT_GE(sounds[i].t - sounds[i - 1].t, 1.0 - kFrame / 2) << "two dig sounds within a second";
    // Walks both lists once in trace order, so lastSound is the latest sound up to and including
    // the dig's own frame. Before the first sound the gap is infinite, so a silent first break
    // fails.
    size_t next = 0;
    double lastSound = -std::numeric_limits<double>::infinity();
    for (const TraceLine& dig : digs) {
        while (next < sounds.size() && sounds[next].frame <= dig.frame) lastSound = sounds[next++].t;
        EXPECT_LE(dig.t - lastSound, 1.0 + 2 * kFrame) << "the dig at t=" << dig.t << " went unheard";
    }
    for (const TraceLine& sound : sounds) {
        bool withDig = false;
        for (const TraceLine& dig : digs) withDig = withDig || dig.frame == sound.frame;
        EXPECT_TRUE(withDig) << "a dig sound at t=" << sound.t << " with no piece broken";
    }

    // The digger's contact counter runs 0, 1, 2, 3, 4: breaks 1, 6, 11, ... feed the loot bar, right after
    // their OnDig.
    size_t digsSoFar = 0;
    // Kinds that did not drop read as 0 through operator[], so the last loop also checks that
    // their amounts stayed 0.
    std::map<int, int> lootByKind;
    const TraceLine* previous = nullptr;
    for (const TraceLine& line : r.trace) {
        // Sound and haptic lines are passed over, so previous is the last event, and a dig sound
        // traced between a break and its loot does no harm.
        if (line.kind != "event") continue;
        if (line.name == "OnDig") ++digsSoFar;
        if (line.name == "OnMineLootBar") {
            EXPECT_TRUE(previous && previous->name == "OnDig" && previous->frame == line.frame)
                << "loot at t=" << line.t << " does not follow a break";
            // digsSoFar already includes the break that caused this loot: breaks 1, 6 and 11 give
            // 0, 5 and 10.
            EXPECT_EQ((digsSoFar - 1) % 5, 0u) << "loot after break " << digsSoFar;
            const int kind = line.values.at(0).get<int>();
            EXPECT_GE(kind, 0);
            EXPECT_LT(kind, 16);
            ++lootByKind[kind];
        }
        previous = &line;
    }
    const size_t loot = r.Count("event", "OnMineLootBar");
    // Rounds up, since the first break already pays: 5 breaks give 1 loot, 6 give 2, 11 give 3.
    EXPECT_EQ(loot, (digs.size() + 4) / 5);

    // The loot bar and the record share one list, so each loot event counts twice.
    const auto& mines = r.states[0]["minesAmount"];
    ASSERT_TRUE(mines.is_array());
    for (size_t kind = 0; kind < mines.size(); ++kind)
        EXPECT_EQ(mines[kind].get<int>(), 2 * lootByKind[int(kind)]) << "material kind " << kind;
}

TEST(HeatCrash, SteadyTappingCrashesTheDiggerWhichFliesHomeAndIsReadyThreeSecondsLater) {
    HeadlessRun game;
    const RunResult r =
        game.Run("date 2027-03-05\nwait 1\nstate\ntouch\ntap 8 2.5\n" + SampleStates(4.5, 10));
    ASSERT_TRUE(Played(r));
    // One line before the touch and 27 samples: 4.5 s are 270 frames, with one line per 10.
    ASSERT_EQ(r.states.size(), 28u);
    const auto& before = r.states[0];
    EXPECT_EQ(Number(before, "maxStamina"), 5.0);
    EXPECT_EQ(before["playerAvailable"], true);

    const auto starts = r.Events("OnStart");
    const auto crashes = r.Events("OnCrash");
    ASSERT_EQ(starts.size(), 1u) << r.Describe();
    ASSERT_EQ(crashes.size(), 1u) << r.Describe();
    const TraceLine& crash = crashes[0];
    EXPECT_NEAR(crash.t - starts[0].t, 2.0, 0.1) << "a capacity of 5 heated at 2.5 per second";

    const auto crashSounds = r.Lines("sound", "CrashSound");
    ASSERT_EQ(crashSounds.size(), 1u);
    EXPECT_EQ(crashSounds[0].frame, crash.frame);

    int crashPulses = 0, tapPulses = 0;
    for (const TraceLine& pulse : r.Lines("haptic", "pulse")) {
        const int ms = pulse.values.at(0).get<int>();
        if (ms == 200) {
            ++crashPulses;
            EXPECT_EQ(pulse.frame, crash.frame);
        } else {
            EXPECT_EQ(ms, 15) << "a tap's pulse";
            EXPECT_LE(pulse.frame, crash.frame) << "a tap counted during the crash sequence";
            ++tapPulses;
        }
    }
    EXPECT_EQ(crashPulses, 1);
    EXPECT_GE(tapPulses, 14) << "eight taps a second for two seconds";

    const double startY = Number(before, "diggerY");
    // Stays NaN until a sample falls into the crash sequence; comparisons with NaN are false, so
    // the final check fails if none did.
    double crashY = std::nan("");
    int away = 0, back = 0;
    for (size_t i = 1; i < r.states.size(); ++i) {
        const auto& s = r.states[i];
        const double since = Number(s, "t") - crash.t;
        if (since <= 0.0) continue;
        // Samples from one frame before to two frames after the 3 s mark fall in neither branch,
        // as the return may land on either side of them.
        if (since < 3.0 - kFrame) {
            ++away;
            EXPECT_EQ(s["playerAvailable"], false) << "t=" << s["t"];
            EXPECT_EQ(s["gameStarted"], false) << "t=" << s["t"];
            if (std::isnan(crashY)) crashY = Number(s, "diggerY");
            // The height is held fixed for the first two seconds; during the third the digger may
            // move, so it is left unchecked.
            if (since < 2.0 - kFrame) {
                EXPECT_FLOAT_EQ(float(Number(s, "diggerY")), float(crashY)) << "waits where it crashed";
            }
        } else if (since > 3.0 + 2 * kFrame) {
            ++back;
            EXPECT_EQ(s["playerAvailable"], true) << "t=" << s["t"];
            EXPECT_NEAR(Number(s, "diggerY"), startY, 1e-3) << "back at its start, t=" << s["t"];
        }
    }
    // At six samples a second about 15 fall before the return and 12 after it; these floors keep
    // the loop from passing on nothing.
    EXPECT_GE(away, 10);
    EXPECT_GE(back, 5);
    EXPECT_LT(crashY, startY) << "the digger had dug down before it crashed";
}

}  // namespace
}  // namespace deepnib::test
