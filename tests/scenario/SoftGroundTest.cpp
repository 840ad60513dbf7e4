// Soft ground as a player meets it: a finger held on the clay mound by the mine's mouth dents it deeper
// frame by frame, and still starts the dig as any held finger does; a hold on something off screen is
// reported and changes nothing.
#include <gtest/gtest.h>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

TEST(SoftGround, AHeldFingerOnTheMoundDeepensItsDentFrameByFrameAndStillDigs) {
    HeadlessRun game;
    const RunResult r = game.Run(
        "date 2027-03-05\n"
        "wait 1\n"
        "state\n"
        "hold MoundLeft 0.05\n"  // three frames
        "state\n"
        "hold MoundLeft 0.05\n"
        "state\n"
        "hold NoSuchMound 1\n"
        "state\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 4u) << r.out;
    const auto dent = [&](size_t i) { return r.states[i].at("dents").at("MoundLeft"); };
    EXPECT_EQ(dent(0).at("moved"), 0);
    EXPECT_EQ(dent(0).at("depth"), 0.0);
    const int moved1 = dent(1).at("moved"), moved2 = dent(2).at("moved");
    const double depth1 = dent(1).at("depth"), depth2 = dent(2).at("depth");
    EXPECT_GT(moved1, 0);
    EXPECT_GE(moved2, moved1) << "vertices moved once stay counted";
    EXPECT_GT(depth2, depth1) << "the dent deepens while the finger stays";
    // Three frames move the deepest vertex at most 0.09 a frame along a normal, in the mound's units.
    EXPECT_LE(depth1, 3 * 0.09 * 1.7 + 1e-6);
    EXPECT_EQ(r.states[1].at("dents").at("MoundRight").at("moved"), 0) << "only the mound under the finger";
    EXPECT_TRUE(r.states[1].at("gameStarted").get<bool>()) << "the held finger started the dig as before";
    EXPECT_EQ(r.states[3].at("dents"), r.states[2].at("dents"));
    EXPECT_NE(r.err.find("hold NoSuchMound: no active object of that name"), std::string::npos) << r.err;
    EXPECT_EQ(r.Count("hold", "MoundLeft"), 2u);
}

}  // namespace
}  // namespace deepnib::test
