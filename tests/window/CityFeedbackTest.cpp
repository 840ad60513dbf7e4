// What the city tells a player as it is played: the site hint names the material a site lacks while the car
// stands on it, a finished building celebrates while holding the spotlight, and a site's numbers show only
// near the car. Played through the real game, looked at after every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/city/RequiredBox.h"
#include "game/hud/BuildCelebration.h"
#include "game/hud/SiteHint.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "services/Spotlight.h"
#include "tests/window/FilmedScreen.h"

namespace deepnib {
namespace {

using test::FilmedScreen;

const char* kIntoCity = "wait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\nwait 2\n";

// The first city's Building1 asks for 35 of material 0 and 25 of material 1; Building3 for 35 of material 0
// and 25 of material 2.
nlohmann::json Stock(int first, int second, int third) {
    std::vector<int> stock(16, 0);
    stock[0] = first;
    stock[1] = second;
    stock[2] = third;
    return {{"MinesAmount", stock}};
}

TEST(CityFeedbackTest, TheSiteHintNamesWhatIsMissingWhileTheCarStandsOnTheSite) {
    std::vector<std::vector<int>> seen;  // each change of what the hint shows
    const auto look = [&](GameApp&) {
        const SiteHint* hint = SiteHint::Instance();
        if (hint && (seen.empty() || seen.back() != hint->shown())) seen.push_back(hint->shown());
    };
    FilmedScreen filmed(Stock(400, 10, 400), nullptr,
                        std::string(kIntoCity) + "drive Building1 20\nwait 1\ndrive Building3 20\nwait 1\n",
                        look);
    ASSERT_TRUE(filmed.started());
    const std::vector<std::vector<int>> expected = {{}, {1}, {}};
    EXPECT_EQ(seen, expected) << "material 1 is short at the first site; the third has all it needs";
    const SiteHint* hint = SiteHint::Instance();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->panel->activeSelf());
}

TEST(CityFeedbackTest, AFinishedBuildingCelebratesAndHoldsTheSpotlightUntilItHasEnded) {
    int framesHeld = 0, framesCelebrating = 0;
    std::string value;
    const auto look = [&](GameApp&) {
        const BuildCelebration* party = BuildCelebration::Instance();
        if (!party || !party->Showing()) return;
        ++framesCelebrating;
        framesHeld += kit::Spotlight::Free() ? 0 : 1;
        value = party->value->text;
    };
    FilmedScreen filmed(Stock(400, 400, 400), nullptr,
                        std::string(kIntoCity) + "drive Building1 20\nwait 8\n", look);
    ASSERT_TRUE(filmed.started());
    EXPECT_EQ(value, "+$250");
    EXPECT_GT(framesCelebrating, 100) << "about two seconds on screen";
    EXPECT_GE(framesHeld, framesCelebrating - 2) << "the banner holds the spotlight while it shows";
    EXPECT_TRUE(kit::Spotlight::Free()) << "and lets it go once it has gone";
}

TEST(CityFeedbackTest, ASitesNumbersShowOnlyNearTheCar) {
    std::vector<bool> shownAtFirstSite;
    const auto look = [&](GameApp& app) {
        const dn::GameObject* site = app.world().FindObjectByName("Building1");
        const dn::GameObject* box = site ? site->Find("Box1") : nullptr;
        const auto* count = box ? box->GetComponent<RequiredBox>()->CountText.Get() : nullptr;
        if (!count) return;
        const bool shown = count->gameObject().activeInHierarchy();
        if (shownAtFirstSite.empty() || shownAtFirstSite.back() != shown) shownAtFirstSite.push_back(shown);
    };
    FilmedScreen filmed(Stock(130, 0, 0), nullptr, std::string(kIntoCity) + "drive Building1 20\nwait 1\n",
                        look);
    ASSERT_TRUE(filmed.started());
    EXPECT_EQ(shownAtFirstSite, (std::vector<bool>{false, true}))
        << "hidden from the mine and the top view, shown once the car has driven up to the site";
}

}  // namespace
}  // namespace deepnib
