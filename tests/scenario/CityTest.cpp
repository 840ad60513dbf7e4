// The city played through the real executable: driving into sites, the flow of material, the new zone, the
// car's limits, the way back to the mine and the move to the next city.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

// The material is an index into the save's and the state's stock arrays, and the count is the
// number of pieces that fills the box.
struct BoxNeed {
    int material;
    int count;
};

// The first city's Building1, as the scene authors it: each box's material and need.
std::vector<BoxNeed> FirstSiteNeeds() {
    // Reading the needs from the scene keeps the tests in step with its authored numbers. A
    // missing or malformed file makes the parse throw, which fails the calling test.
    std::ifstream in(DEEPNIB_CONTENT_DIR "/scenes/LevelUpdate1.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<BoxNeed> needs;
    // The boxes are collected in the order of the site's children. The tests rely on that order,
    // because entry j here is matched with entry j of the site's saved counts. A child without
    // components is passed over.
    for (const nlohmann::json& o : scene.at("objects"))
        if (o.value("name", "") == "Building1")
            for (const nlohmann::json& box : o.at("children"))
                for (const nlohmann::json& c : box.value("components", nlohmann::json::array()))
                    if (c.at("type") == "RequiredBox")
                        needs.push_back({c.at("BoxIndex").get<int>(), c.at("DefaultCount").get<int>()});
    return needs;
}

// A player with plenty of every material (the first of them shows the city button at once). No ads, no
// review prompt, and the daily gift of the first city view is taken on a fixed date.
constexpr int kStock = 400;
nlohmann::ordered_json CityPlayer(double money = 0) {
    nlohmann::ordered_json record = HeadlessRun::NewPlayerRecord();
    for (auto& stock : record["MinesAmount"]) stock = kStock;
    record["totalMoney"] = money;
    return record;
}

// Opens the city view and closes the gift it brings, leaving the camera time to blend.
const char* kIntoCity =
    "ads nofill\nreview error\ndate 2027-03-05\nwait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\n"
    "wait 2\n";

// Returns a reference into the given state, so the state must outlive it. Index 0 is Building1,
// the site the tests fill; an index past the end throws.
const nlohmann::ordered_json& Site(const nlohmann::ordered_json& state, int index) {
    return state.at("sites").at(index);
}

// Follows one site from arrival to payout through five snapshots: on arrival, after 60 frames,
// after 96, after 108, and once the site has had time to finish. At 60 frames a second the second
// snapshot falls before the 1.5 s delay ends and the third, at 1.6 s, just after it. The last two
// counts are compared with each other and not with fixed totals, so the exact moment of arrival
// doesn't matter.
TEST(CityTest, ASiteFillsOnePiecePerBoxPerPhysicsStepAfterOneAndAHalfSecondsAndPays) {
    const std::vector<BoxNeed> needs = FirstSiteNeeds();
    ASSERT_EQ(needs.size(), 2u);
    // The stock check at the end subtracts each box's need from its own material. Two boxes
    // sharing one material would take both needs from a single stock and break that sum.
    ASSERT_NE(needs[0].material, needs[1].material);
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // The car touches the pad a moment before it stands in it; then 1 s (no flow yet), 0.6 s more (the flow
    // has opened) and 0.2 s more (10 physics steps).
    const RunResult r =
        game.Run(std::string(kIntoCity) +
                 "drive Building1 20\nstate\nframes 60\nstate\nframes 36\nstate\nframes 12\nstate\n"
                 "wait 6\nstate\n");
    ASSERT_TRUE(Played(r));
    // The checks below index the snapshots directly, so the test has to stop here if one is
    // missing.
    ASSERT_EQ(r.states.size(), 5u);
    const auto enter = r.Events("OnBuildingEnter");
    ASSERT_EQ(enter.size(), 1u) << r.Describe();
    EXPECT_EQ(enter[0].values, nlohmann::json::array({"RightSide", "House1"}));
    EXPECT_EQ(r.states[0]["camera"], "CMPurchaseRight");
    EXPECT_EQ(Site(r.states[1], 0)["counts"], nlohmann::ordered_json::array({0, 0}))
        << "no flow within 1.5 s";
    const int a = Site(r.states[2], 0)["counts"][0], b = Site(r.states[3], 0)["counts"][0];
    EXPECT_GT(a, 0) << "the flow opens 1.5 s after the car drove in";
    EXPECT_EQ(b - a, 10) << "12 frames hold 10 physics steps: one piece per box in each";
    // Both boxes fill in step, as neither is full yet at this point.
    EXPECT_EQ(Site(r.states[3], 0)["counts"][1], Site(r.states[3], 0)["counts"][0]);

    const auto& done = r.states[4];
    EXPECT_TRUE(Site(done, 0)["purchased"]);
    EXPECT_EQ(Number(done, "money"), 250.0);
    EXPECT_EQ(done["buildingLevel"], 1);
    // The stock falls by exactly the box's need, so no piece is taken beyond a full box.
    for (const BoxNeed& box : needs) EXPECT_EQ(done["minesAmount"][box.material], kStock - box.count);
    EXPECT_EQ(done["camera"], "CMCity") << "a finished site sends the camera back to the city view";
    EXPECT_EQ(r.Count("event", "OnUnlockBuild"), 1u);
    EXPECT_EQ(r.Count("sound", "UnlockSound"), 1u);
    EXPECT_EQ(done["prefs"]["FirstBuild"], 1);
    EXPECT_EQ(done["prefs"]["ReviewShown"], 1) << "the finished building asks once for the review";
    EXPECT_GT(Number(done, "cityProgress"), 0.07);
}

TEST(CityTest, LeavingWithinOneAndAHalfSecondsOpensNoFlow) {
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // The car is on the pad for about 0.5 s plus part of the 0.3 s push to the left, well short of
    // 1.5 s. The 3 s wait then runs past the moment the flow would have opened, so a delay that
    // kept running after the exit would show up as flow pieces.
    const RunResult r =
        game.Run(std::string(kIntoCity) + "drive Building1 20\nframes 30\nstick -1 0 0.3\nwait 3\nstate\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.Count("event", "OnBuildingEnter"), 1u) << r.Describe();
    EXPECT_EQ(r.Count("event", "OnBuildingExit"), 1u);
    EXPECT_EQ(r.Count("event", "OnFlowPiece"), 0u);
    const auto& s = r.states.back();
    EXPECT_EQ(Site(s, 0)["counts"], nlohmann::ordered_json::array({0, 0}));
    EXPECT_EQ(s["minesAmount"][0], kStock);
    EXPECT_EQ(s["camera"], "CMCity");
    EXPECT_EQ(s["prefs"]["FirstBuild"], 0);
}

// The money and the remaining zone price before the visit, then both after it. The zone opens only
// in the row where the remaining price reaches zero.
struct ZoneCase {
    const char* name;
    double money, cost;
    double moneyAfter, costAfter;
    bool opens;
};

class NewZoneTest : public ::testing::TestWithParam<ZoneCase> {};

// One second on the pad holds 50 physics steps, far more than any row can pay for, so the first
// snapshot shows the settled result. The push forward afterwards tests the opening through the car
// itself: it gets to z 102 if the zone is open and is held at 70 if not.
TEST_P(NewZoneTest, TakesOneHundredAPhysicsStepUntilPaidThenWidensTheCity) {
    const ZoneCase& c = GetParam();
    HeadlessRun game;
    nlohmann::ordered_json record = CityPlayer(c.money);
    record["NewZoneCost"] = c.cost;
    game.WriteSave(record);
    const RunResult r =
        game.Run(std::string(kIntoCity) + "drive NewZone 20\nwait 1\nstate\nstick 0 1 3\nstate\n");
    ASSERT_TRUE(Played(r));
    const auto& paid = r.states[0];
    EXPECT_EQ(Number(paid, "money"), c.moneyAfter);
    EXPECT_EQ(Number(paid, "newZoneCost"), c.costAfter);
    EXPECT_EQ(paid["newAreaAvailable"], c.opens);
    EXPECT_EQ(Number(r.states[1]["car"], "z"), c.opens ? 102.0 : 70.0) << "the car stops at the city's edge";
}

// Payments come in whole hundreds. From 250 two are taken, leaving 50 and lowering the price from
// 10000 to 9800; 99 is too little for even one. In the middle row a single payment of 100 clears
// the price, and the other 900 stay with the player.
INSTANTIATE_TEST_SUITE_P(Payments, NewZoneTest,
                         ::testing::Values(ZoneCase{"TwoPaymentsThenTooLittleLeft", 250, 10000, 50, 9800,
                                                    false},
                                           ZoneCase{"TheLastHundredOpensIt", 1000, 100, 900, 0, true},
                                           ZoneCase{"NoMoneyNoPayment", 99, 10000, 99, 10000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CityTest, TheCarStopsAtEveryEdgeOfTheCity) {
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // Each push has to last long enough to reach its edge, since the position is compared exactly
    // with the limit. The push to the left is the longest because it starts at the right edge and
    // crosses the full width, from 113 to -125, which is 238 units.
    const RunResult r =
        game.Run(std::string(kIntoCity) +
                 "stick 1 0 10\nstate\nstick -1 0 16\nstate\nstick 0 1 6\nstate\nstick 0 -1 6\nstate\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(Number(r.states[0]["car"], "x"), 113.0);
    EXPECT_EQ(Number(r.states[1]["car"], "x"), -125.0);
    EXPECT_EQ(Number(r.states[2]["car"], "z"), 70.0) << "before the new zone is paid";
    EXPECT_EQ(Number(r.states[3]["car"], "z"), 4.0);
}

TEST(CityTest, TheMineAreaPulsesAndReturnsToTheMineAfterPointEightSeconds) {
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // The two snapshots lie on either side of the 0.8 s delay: at 0.5 s the city camera must still
    // be active, and at 1.5 s the mine camera must have taken over.
    const RunResult r =
        game.Run(std::string(kIntoCity) + "drive MineArea 20\nwait 0.5\nstate\nwait 1\nstate\n");
    ASSERT_TRUE(Played(r));
    const auto drives = r.Lines("drive", "MineArea");
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].values, nlohmann::json::array({true}));
    const auto back = r.Events("OnMineView");
    ASSERT_EQ(back.size(), 1u) << r.Describe();
    // Measured from the trace line of the drive's arrival, with a tolerance of 0.1 s for the gap
    // between that line and the touch on the pad.
    EXPECT_NEAR(back[0].t - drives[0].t, 0.8, 0.1);
    EXPECT_EQ(r.states[0]["camera"], "CMCity");
    EXPECT_EQ(r.states[1]["camera"], "CMMining");
}

// Back in the city the car still stands on the mine area's pad. Turning there moves its box out of the
// pad's trigger and in again: that must not send the player back to the mine; only a visit after driving
// clear does.
TEST(CityTest, TurningOnTheMineAreaStaysInTheCityUntilTheCarComesBack) {
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // After the small turn right and left the script waits 1.5 s. That is longer than the 0.8 s
    // return delay, so a return started by the turn would already show in the second snapshot. The
    // third is taken after driving off the pad, the fourth after coming back to it.
    const RunResult r =
        game.Run(std::string(kIntoCity) +
                 "drive MineArea 20\nwait 2\nstate\npress CityViewButton\nwait 2\n"
                 "press DailyRewardExit\nwait 1\nstick 0.2 0 0.5\nstick -0.2 0 0.5\nwait 1.5\n"
                 "state\nstick 0 1 1\nwait 1\nstate\ndrive MineArea 20\nwait 2\nstate\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.states[0]["camera"], "CMMining");
    EXPECT_EQ(r.states[1]["camera"], "CMCity") << "turning on the pad " << r.Describe();
    EXPECT_EQ(r.states[2]["camera"], "CMCity") << "driving off it";
    EXPECT_EQ(r.states[3]["camera"], "CMMining") << "coming back after driving clear";
    EXPECT_EQ(r.Count("event", "OnMineView"), 2u) << "one per visit";
}

// The last site of the first city is already full when the city opens: its first tick finishes it.
nlohmann::ordered_json LastSiteFull(double money) {
    nlohmann::ordered_json record = CityPlayer(money);
    auto& level = record["levels"][0];
    // Starts at 1, so that site 0 is the only one left to finish.
    for (size_t i = 1; i < level["BuildingPurchased"].size(); ++i) level["BuildingPurchased"][i] = true;
    const std::vector<BoxNeed> needs = FirstSiteNeeds();
    // The outer array has an entry for each site and the inner one a count for each box, both
    // under the same key. Only the counts are filled; the purchased flag stays unset, so the game
    // itself has to complete the site.
    for (size_t j = 0; j < needs.size(); ++j) level["BuildingCount"][0]["BuildingCount"][j] = needs[j].count;
    return record;
}

// The ads and watch texts go into the script as they are: whether an ad is available, and whether
// it is watched to the end. The rewarded flag expects an ad to have been shown, which is not the
// same as moving on: an ad closed early is shown but earns no move.
struct NextCityCase {
    const char* name;
    double money;
    const char* ads;
    const char* watch;
    bool moves;
    bool rewarded;
};

class NextCityTest : public ::testing::TestWithParam<NextCityCase> {};

TEST_P(NextCityTest, TheLastSiteShowsTheButtonAndTheFirstCityAsksForThePriceOrAnAd) {
    const NextCityCase& c = GetParam();
    HeadlessRun game;
    game.WriteSave(LastSiteFull(c.money));
    // The first second lets the full site complete before the city view opens. Whatever the press
    // on NextCityButton starts, an ad included, must be over within the 40 s wait, because the
    // last snapshot decides whether the player moved.
    const RunResult r =
        game.Run(std::string("ads ") + c.ads + "\nad-watch " + c.watch +
                 "\nreview error\ndate 2027-03-05\nwait 1\nstate\npress CityViewButton\nwait 0.5\n"
                 "press DailyRewardExit\nwait 1\nstate\npress NextCityButton\nwait 40\nstate\n");
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.Count("event", "OnUnlockBuild"), 1u) << r.Describe();
    EXPECT_EQ(r.states[1]["nextCityButton"], true);
    EXPECT_EQ(r.Count("ad", "rewarded") > 0, c.rewarded) << r.Describe();
    const auto& after = r.states[2];
    // A player who stays is still in the first scene and stage, and the checks below hold only for
    // the second city.
    if (!c.moves) {
        EXPECT_EQ(after["scene"], "LevelUpdate1");
        EXPECT_EQ(after["stage"], 1);
        return;
    }
    EXPECT_EQ(after["scene"], "LevelUpdate2");
    EXPECT_EQ(after["stage"], 2);
    // Money and materials start from zero in the new city, whether the move was paid for or earned
    // with an ad.
    EXPECT_EQ(Number(after, "money"), 0.0);
    EXPECT_EQ(after["minesAmount"][0], 0);
    EXPECT_EQ(after["buildingLevel"], 1) << "the building count of the whole game stays";
    EXPECT_EQ(after["prefs"]["ReviewShown"], 0) << "the second city may ask for the review again";
    for (const auto& site : after["sites"]) EXPECT_FALSE(site["purchased"]);
    // The move must also have reached the save file, not just the running game.
    EXPECT_EQ(game.ReadSave()["UpdateLevelCount"], 2);
}

// The first row has no ad to offer and still moves on, so enough money alone suffices. The other
// three are short of money, and there the outcome depends on the ad.
INSTANTIATE_TEST_SUITE_P(
    Ways, NextCityTest,
    ::testing::Values(NextCityCase{"EnoughMoneyMovesOn", 4000, "nofill", "full", true, false},
                      NextCityCase{"ShortMoneyAndAWatchedAdMovesOn", 0, "fill", "full", true, true},
                      NextCityCase{"ShortMoneyAndAnAdClosedEarlyStays", 0, "fill", "early", false, true},
                      NextCityCase{"ShortMoneyAndNoAdStays", 0, "nofill", "full", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CityTest, ASaveMadeMidSiteRestoresTheBoxCounts) {
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // 96 frames are 1.6 s, just past the opening of the flow, so the car leaves with the boxes
    // partly filled.
    const RunResult first = game.Run(std::string(kIntoCity) +
                                     "drive Building1 20\nframes 96\nstick -1 0 0.3\nwait 1\nstate\nquit\n");
    ASSERT_TRUE(Played(first));
    const auto counts = Site(first.states[0], 0)["counts"];
    // Counts of zero would match a fresh site too, and the comparison after the restart would
    // prove nothing.
    ASSERT_GT(counts[0].get<int>(), 0) << first.Describe();
    ASSERT_FALSE(Site(first.states[0], 0)["purchased"]);

    // The same HeadlessRun plays again without a new WriteSave, so this run starts from the save
    // the first one left.
    const RunResult second = game.Run("wait 0.5\nstate\n");
    ASSERT_TRUE(Played(second));
    EXPECT_EQ(Site(second.states[0], 0)["counts"], counts);
    EXPECT_EQ(second.states[0]["minesAmount"], first.states[0]["minesAmount"]);
}

// What the city gives the publisher kit, end to end: an interstitial break on leaving a site once the
// interstitial delay has run out, a finished building reported as a won level, the city and mine views as
// custom events 0 and 1, and the banner shown from the start, all in the session report sent at quit.
TEST(CityKitTest, TheCityReachesTheAdsAndTheSessionReport) {
    HeadlessRun game;
    game.WriteSave(CityPlayer());
    // Building2 is left after roughly 0.6 s, before its flow could open, so that visit serves only
    // to bring the break. Building1 is then filled for the won level, and the mine area gives the
    // second view event. The closing quit sends the session report.
    const RunResult r = game.Run(
        "ads fill\nreview error\ndate 2027-03-05\nwait 52\npress CityViewButton\nwait 2\npress "
        "DailyRewardExit\n"
        "wait 2\ndrive Building2 20\nframes 20\nstick 1 0 0.3\nwait 12\nstate\ndrive Building1 20\nwait 4\n"
        "stick 0 1 0.5\ndrive MineArea 20\nwait 2\nstate\nquit\n",
        RunOptions{.limit = std::chrono::seconds(120)});
    ASSERT_TRUE(Played(r));
    ASSERT_EQ(r.states.size(), 2u);

    const auto exits = r.Events("OnBuildingExit");
    const auto breaks = r.Lines("ad", "interstitial");
    ASSERT_FALSE(exits.empty()) << r.Describe();
    ASSERT_EQ(breaks.size(), 1u) << "the first request of the scene (the city view) is only counted";
    EXPECT_GT(breaks[0].t, exits[0].t) << "the break follows leaving the site";
    EXPECT_NEAR(breaks[0].t - exits[0].t, 3.0, 0.3) << "after the three-second countdown";
    EXPECT_TRUE(r.states[1]["sites"][0]["purchased"]);
    EXPECT_EQ(r.states[1]["camera"], "CMMining");

    // The report arrives from another process, so the test waits up to 5 s for it before reading
    // the collected requests.
    ASSERT_TRUE(game.Collector().WaitForRequests(1, std::chrono::seconds(5)));
    const auto requests = game.Collector().Requests();
    ASSERT_FALSE(requests.empty());
    const auto body = nlohmann::ordered_json::parse(requests.back().body);
    const auto& session = body.at("session");
    EXPECT_EQ(session.at("nb_start"), 0) << "started and finished: no game is left open";
    EXPECT_EQ(session.at("nb_win"), 1);
    ASSERT_EQ(session.at("games").size(), 1u) << session.dump();
    EXPECT_EQ(session.at("games")[0].at("status"), "WIN");
    EXPECT_EQ(session.at("games")[0].at("level"), 0) << "the first building of the game is level 0";
    const auto& events = session.at("events");
    // A missing event reads as 0 and fails the comparison with the event list printed, where a
    // plain lookup would throw.
    EXPECT_EQ(events.value("custom_event_0", 0), 1) << events.dump();
    EXPECT_EQ(events.value("custom_event_1", 0), 1) << events.dump();
    EXPECT_GE(events.value("banner_show", 0), 1) << events.dump();
}

}  // namespace
}  // namespace deepnib::test
