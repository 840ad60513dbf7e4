// What the city tells a player as it is played: the site hint shows what a site needs and which material
// the stock lacks while the car stands on it, a finished building celebrates while holding the spotlight, and
// a site's numbers show only near the car. Played through the real game, looked at after every frame.
#include <gtest/gtest.h>

#include <algorithm>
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
using test::kIntoCity;

// The first city's Building1 asks for 35 of material 0 and 25 of material 1; Building3 for 35 of material 0
// and 25 of material 2.
nlohmann::json Stock(int first, int second, int third) {
    std::vector<int> stock(16, 0);
    stock[0] = first;
    stock[1] = second;
    stock[2] = third;
    return {{"MinesAmount", stock}};
}

// What the hint showed at one frame: the kinds of its chips, those in red, its title and its first counts.
struct HintView {
    std::vector<int> kinds, shortKinds;
    std::string title, first, second;
    bool operator==(const HintView&) const = default;
};

TEST(CityFeedbackTest, TheSiteHintShowsWhatTheSiteNeedsAndWhatIsShortWhileTheCarStandsOnIt) {
    std::vector<HintView> seen;  // each change of what the hint shows
    const auto look = [&](GameApp&) {
        const SiteHint* hint = SiteHint::Instance();
        if (!hint) return;
        HintView view;
        for (const SiteHint::Need& n : hint->shown()) {
            view.kinds.push_back(n.kind);
            if (n.Short()) view.shortKinds.push_back(n.kind);
        }
        if (hint->panel->activeSelf()) {
            view.title = hint->title->text;
            view.first = hint->counts[0]->text;
            view.second = hint->counts[1]->text;
        }
        if (seen.empty() || !(seen.back() == view)) seen.push_back(view);
    };
    FilmedScreen filmed(Stock(400, 10, 400), nullptr,
                        kIntoCity + "drive Building1 20\nwait 3\ndrive Building3 20\nwait 5\n", look);
    ASSERT_TRUE(filmed.started());
    const auto at = [&](const std::vector<int>& kinds) {
        return std::find_if(seen.begin(), seen.end(), [&](const HintView& v) { return v.kinds == kinds; });
    };
    const auto first = at({0, 1});
    ASSERT_NE(first, seen.end()) << "the first site's two boxes show as the car drives in";
    EXPECT_EQ(first->shortKinds, std::vector<int>{1}) << "10 of material 1 cannot fill a box of 25";
    EXPECT_EQ(first->first, "400/35");
    EXPECT_EQ(first->second, "10/25");
    EXPECT_EQ(first->title, "Not enough material. Dig deeper\nin the mine for the red ones:");
    const auto drained = at({1});
    ASSERT_NE(drained, seen.end()) << "the full box leaves the hint; the short one stays";
    EXPECT_EQ(drained->first, "0/15") << "the flow took all the stock had";

    const auto third = at({0, 2});
    ASSERT_NE(third, seen.end()) << "the third site's boxes show once the car is on it";
    EXPECT_TRUE(third->shortKinds.empty());
    EXPECT_EQ(third->title, "You have / this site needs:");
    EXPECT_TRUE(seen.back().kinds.empty()) << "a finished site's hint goes";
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
    FilmedScreen filmed(Stock(400, 400, 400), nullptr, kIntoCity + "drive Building1 20\nwait 8\n", look);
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
    FilmedScreen filmed(Stock(130, 0, 0), nullptr, kIntoCity + "drive Building1 20\nwait 1\n", look);
    ASSERT_TRUE(filmed.started());
    EXPECT_EQ(shownAtFirstSite, (std::vector<bool>{false, true}))
        << "hidden from the mine and the top view, shown once the car has driven up to the site";
}

}  // namespace
}  // namespace deepnib
