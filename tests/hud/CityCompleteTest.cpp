// The end of a city: the bar's pulse, the next-city button and the card that says the city is done, live and
// after a relaunch, in every city.
#include <algorithm>
#include <string>

#include "game/city/CityComplete.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "tests/hud/HudTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace hud_test {
namespace {

// The card's checks go by scale alone and leave a gap: above 0.99 is open, below 0.01 is shut, and
// a card caught halfway is neither, so it fails both.
class CityCompleteTest : public HudTestWorld {
  protected:
    // The record at `city` with the first `built` sites of the current city finished.
    void Built(int city, int built) {
        // The city is set before CurrentLevel() is asked, because the sites written below have to
        // be that city's.
        Data().UpdateLevelCount = city;
        Levels* level = Data().CurrentLevel();
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(level, nullptr);
        // Sites from `built` on are set to false too, so nothing stays finished from an earlier
        // case: 11 of 13 leaves sites 11 and 12 open.
        for (size_t i = 0; i < level->BuildingPurchased.size(); ++i)
            level->BuildingPurchased[i] = int(i) < built;
    }
    int Sites() { return int(Data().CurrentLevel()->BuildingPurchased.size()); }
    bool CardOpen() const { return Hud("CityCompletePanel")->transform().localScale().x > 0.99f; }
    bool CardShut() const { return Hud("CityCompletePanel")->transform().localScale().x < 0.01f; }
    bool NextCityButtonShown() const { return Hud("NextCityButton")->transform().localScale().x > 0.01f; }
};

TEST_F(CityCompleteTest, AFinishedCityShowsItsCardAndTheWayOnAfterARelaunchUntilTheCardIsClosed) {
    struct Case {
        int city;
        const char* title;
        const char* button;
        bool nextCity;
    } cases[] = {{1, "CITY 1 COMPLETE", "CONTINUE", true},
                 {2, "CITY 2 COMPLETE", "CONTINUE", true},
                 {3, "ALL THREE CITIES BUILT", "KEEP DIGGING", false}};
    for (const Case& c : cases) {
        // Clears the mark that a closed card leaves, so the first opening of each case finds none.
        world->prefs().DeleteAll();
        Built(c.city, 13);
        ASSERT_EQ(Sites(), 13);
        OpenScene("LevelUpdate" + std::to_string(c.city), 5);
        Seconds(1.f);
        EXPECT_TRUE(CardOpen()) << c.city;
        EXPECT_EQ(HudText("CityCompletePanel/Title"), c.title);
        EXPECT_EQ(HudText("CityCompletePanel/CityCompleteContinue/Label"), c.button);
        EXPECT_FALSE(HudText("CityCompletePanel/Body").empty());
        EXPECT_EQ(NextCityButtonShown(), c.nextCity) << "city " << c.city << ": the button that leads on";

        ASSERT_TRUE(Tap("CityCompleteContinue")) << c.city;
        Seconds(0.5f);
        EXPECT_TRUE(CardShut()) << c.city;
        EXPECT_EQ(Pref(("CityComplete" + std::to_string(c.city)).c_str()), 1);

        // Opening the scene again plays the relaunch. All 13 sites are still finished and the
        // preferences are kept, so the card has to stay shut although the city is complete.
        OpenScene("LevelUpdate" + std::to_string(c.city), 5);
        Seconds(1.f);
        EXPECT_TRUE(CardShut()) << "city " << c.city << ": a closed card stays closed";
        EXPECT_EQ(NextCityButtonShown(), c.nextCity) << "city " << c.city << " after the card was closed";
    }
}

TEST_F(CityCompleteTest, TheLastBuildingOpensTheCardAfterItsOwnMomentAndOnlyTheLastOne) {
    Built(3, 11);
    OpenScene("LevelUpdate3", 5);
    Seconds(0.5f);
    ASSERT_TRUE(CardShut());

    // The record changes before the broadcast, because the event itself carries no site number.
    Data().CurrentLevel()->BuildingPurchased[11] = true;
    EventManager::Broadcast(GameEvent::OnUnlockBuild);
    // Longer than the 2.2 seconds in which the last building opens the card below, so a shut card
    // here is not merely a late one.
    Seconds(2.5f);
    EXPECT_TRUE(CardShut()) << "one site is still open";

    Data().CurrentLevel()->BuildingPurchased[12] = true;
    EventManager::Broadcast(GameEvent::OnUnlockBuild);
    Seconds(1.f);
    EXPECT_TRUE(CardShut()) << "the building's own moment plays first";
    // Now 2.2 seconds after the last building: the card was shut at 1.0 and has to be fully open
    // by here.
    Seconds(1.2f);
    EXPECT_TRUE(CardOpen());
    EXPECT_EQ(HudText("CityCompletePanel/Title"), "ALL THREE CITIES BUILT");
}

// The bar's parent is punched towards 1.2 times its size: it never passes that, nor swings through zero.
TEST_F(CityCompleteTest, TheCityBarPulsesTowardsOnePointTwoTimesItsSize) {
    Built(1, 3);
    OpenScene("LevelUpdate1", 5);
    EventManager::Broadcast(GameEvent::OnCityView);  // the bar shows with the city
    Seconds(0.5f);
    dn::GameObject* bar = Hud("CitySlider");
    const float size = bar->transform().localScale().x;
    Data().CurrentLevel()->BuildingPurchased[3] = true;
    EventManager::Broadcast(GameEvent::OnUnlockBuild);
    // Both extremes start at the resting size and are sampled every frame. For a size of 1 the
    // peak must lie above 1.05 and at most 1.2001, the lowest point above 0.7, and the pulse must
    // have settled within 0.001 after 90 frames.
    float low = size, high = size;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        low = std::min(low, bar->transform().localScale().x);
        high = std::max(high, bar->transform().localScale().x);
    }
    EXPECT_GT(high, size * 1.05f) << "it pulses";
    EXPECT_LE(high, size * 1.2f + 1e-4f);
    EXPECT_GT(low, size * 0.7f) << "the back swing stays near its size";
    EXPECT_NEAR(bar->transform().localScale().x, size, 1e-3f);
}

}  // namespace
}  // namespace hud_test
