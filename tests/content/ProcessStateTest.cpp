// One reset puts every process-wide setting and cache back as a fresh launch has it.
#include "platform/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/mine/GameManager.h"
#include "platform/LocalDate.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/media/Haptics.h"
#include "platform/net/NetworkStatus.h"
#include "platform/store/Browser.h"
#include "platform/store/StoreReview.h"
#include "services/BVManager.h"
#include "services/KitHooks.h"
#include "services/RequestManager.h"
#include "tests/support/TempDir.h"

using namespace deepnib;
using namespace kit;

namespace {

// Gives the bus a handler bound to a live component. The method is empty because the test only
// asks whether the bus still holds an entry for it.
class Heard : public dn::Component {
  public:
    void OnCrash() {}
};

TEST(ProcessState, OneResetPutsEverySettingAndCacheBack) {
    dn::test::TempDir folder("dn_process");
    dn::World world(dn::WorldOptions{folder.path(), folder.path(), 1, false});
    GameManager* run = world.CreateObject("Run")->AddComponent<GameManager>();
    // This lookup is a set-up step as well as a check: the singleton's cache registers itself when
    // first asked for, and the last expectation looks for its name.
    EXPECT_EQ(GameManager::Instance(), run);

    // Each setting is moved to a value that the checks below would reject, so a reset that skipped
    // a checked one would show.
    dn::SetDateOverride(dn::LocalDate{2031, 1, 2});
    dn::SetNetworkOverride(false);
    dn::DemoAdModes::SetFill(dn::AdFillMode::Fail);
    dn::StoreReviewModes::Set(dn::ReviewMode::Error);
    dn::Haptics::SetIsPhone(false);
    dn::SetUrlOpener([](const std::string&) { return true; });
    // The opener just installed only returns true, so this call's lasting effect here is a last
    // opened address for the reset to clear.
    dn::OpenUrl("https://example.org/");
    RequestManager::SetServiceUrlOverride("http://127.0.0.1:9/");
    BVManager::SetTestBuild(true);
    BVManager::SetWithoutAdUnits(true);
    KitHooks::setInterstitialInterval = [](float) {};
    dn::Trace::SetSink([](std::string_view, std::string_view, const nlohmann::json&) {});
    GameData::Shared().SetTotalMoney(99.f);
    // The component and its World are still alive when the reset runs, so the entry can only
    // vanish through the reset, not because its target was destroyed.
    EventManager::AddHandler(GameEvent::OnCrash,
                             Handler::Of<&Heard::OnCrash>(world.CreateObject("H")->AddComponent<Heard>()));

    dn::ProcessState::ResetAll();

    // The real date differs from run to run, so the check only asks that the override is gone.
    EXPECT_NE(dn::Today(), (dn::LocalDate{2031, 1, 2}));
    EXPECT_EQ(dn::DemoAdModes::Fill(), dn::AdFillMode::Fill);
    EXPECT_EQ(dn::StoreReviewModes::Get(), dn::ReviewMode::Ok);
    EXPECT_TRUE(dn::Haptics::IsPhone());
    EXPECT_EQ(dn::LastOpenedUrl(), "");
    EXPECT_EQ(RequestManager::ServiceUrlOverride(), "");
    EXPECT_FALSE(BVManager::IsTestBuild());
    EXPECT_FALSE(KitHooks::setInterstitialInterval);
    EXPECT_FALSE(dn::Trace::Enabled());
    EXPECT_EQ(GameData::Shared().TotalMoney(), 0.f);
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnCrash, EventManager::Kind::NoValue));

    // The names also cover entries with no value check above, such as "log", "network" and "save
    // faults".
    const auto names = dn::ProcessState::Names();
    for (const char* name : {"log", "trace", "date override", "network", "haptics", "browser",
                             "demo ad modes", "store review modes", "service address", "publisher kit",
                             "event bus", "shared record", "save faults"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The text of a type's name depends on the compiler, so it is asked for with typeid here
    // instead of being spelled out.
    EXPECT_NE(std::find(names.begin(), names.end(), typeid(GameManager).name()), names.end())
        << "a scene singleton's cache registers when first asked for";
}

}  // namespace
