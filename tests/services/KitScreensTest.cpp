/*
 * Works the kit's panels as a player would: taps go in through the UI system at the centre of a
 * named element, and results are read back from texts, images, preferences and managers. Language
 * files and stored choices are written before the root is made, since the launch picks its
 * language and test group from them. Some state changes inside the tap itself, while panels and
 * images that follow it need one or more frames before they can be checked. Parameterized suites
 * cover the choice of language at launch and the gap between two taps.
 */
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "platform/media/Haptics.h"
#include "services/GdprManager.h"
#include "services/I18nManager.h"
#include "services/SettingManager.h"
#include "tests/services/KitTestWorld.h"

using namespace kit;

namespace kit_test {
namespace {

// The kit's screens: the settings panel, the consent screen, the ad overlay and the debugging screen.
class KitScreensTest : public KitTestWorld {
  protected:
    // Looked up through the static instance on each call, so after a second launch in one test it
    // gives the new root's manager. A root must exist.
    SettingManager& Settings() { return *BVManager::instance->settingManager; }
    dn::GameObject* Panel(const char* path) { return world->FindObjectByName("BVManager")->Find(path); }
    // A finger tap on the named element, between frames.
    void Tap(const char* objectName) {
        // A failed assertion here returns from Tap alone: no press is sent, and the calling test
        // carries on.
        auto at = ui->ElementCenter(objectName);
        ASSERT_TRUE(at.has_value()) << objectName << " is not on screen";
        ui->PointerDown(0, *at);
        ui->PointerUp(0, *at);
    }
    // Boots with the ads loaded and the panel open, by when the app has run well past its first 0.3 s.
    void BootWithPanel() {
        BootWithAdsReady();
        Settings().Show();
        Frames(1);
    }
};

TEST_F(KitScreensTest, VersionTextShowsTheAppAndKitVersionsAndTheTestGroup) {
    Boot();
    EXPECT_EQ(Settings().tVersion->text, "v0.1.0  sdk1.39.0");
    CloseWorld();
    // Opened by hand instead of with Boot, because the test group has to be in the store before
    // the root is made and the version text is built.
    OpenWorld();
    world->prefs().SetString("AB_SAMPLE1", "B");
    ASSERT_TRUE(BVManager::CreateRoot(*world));
    EXPECT_EQ(Settings().tVersion->text, "v0.1.0  sdk1.39.0 (B)");
}

TEST_F(KitScreensTest, ShowAndBothCloseButtonsDriveThePanel) {
    BootWithPanel();
    dn::GameObject* content = Panel("Settings");
    EXPECT_TRUE(content->activeSelf());
    EXPECT_TRUE(Panel("Settings/Panel/Buttons")->activeSelf());
    Tap("Close");
    EXPECT_FALSE(content->activeSelf());
    Settings().Show();
    // The point must lie on the backdrop and outside the panel. Checking the hit first makes a
    // layout change fail here, and not as a backdrop that seems not to close.
    ASSERT_EQ(ui->HitTest({540.f, 100.f}), Panel("Settings/BlackBG")) << "the backdrop shows above the panel";
    ui->PointerDown(0, {540.f, 100.f});
    ui->PointerUp(0, {540.f, 100.f});
    EXPECT_FALSE(content->activeSelf());
}

TEST_F(KitScreensTest, HapticSwitchTogglesTheStoredChoiceAndItsImageWithinATenthOfASecond) {
    BootWithPanel();
    dn::Haptics::Initialize();
    dn::Image& image = *Settings().bHaptic;
    // The image follows the stored value with a delay of up to a tenth of a second: 7 frames are
    // about 0.117 s, and the 6 frames used further down are 0.1 s.
    Frames(7);
    EXPECT_EQ(image.sprite, "track-on");
    EXPECT_TRUE(dn::Haptics::Pulse(30));

    Tap("Haptic");
    // The stored value is inverted: 0, also read when nothing is stored, means on, and 1 means
    // off.
    EXPECT_EQ(world->prefs().GetInt("Haptic"), 1);
    Frames(6);
    EXPECT_EQ(image.sprite, "track-off");
    EXPECT_FALSE(dn::Haptics::Pulse(30)) << "pulses stay silent while haptics are off";

    world->prefs().SetInt("Haptic", 2);
    Frames(6);
    EXPECT_EQ(image.sprite, "track-off") << "any value but 0 reads as off";
    // From the stored 2, which reads as off, the switch must go to 0 and not to another nonzero
    // value, or haptics would stay off.
    Settings().HapticChange();
    EXPECT_EQ(world->prefs().GetInt("Haptic"), 0);
    Frames(6);
    EXPECT_EQ(image.sprite, "track-on");
    EXPECT_TRUE(dn::Haptics::Pulse(30));
}

// The test content's languages: each code with a table whose settings title is "Settings <code>", where
// `missing` names one listed without its table.
void WriteLanguages(const std::filesystem::path& content, const std::vector<std::string>& codes,
                    const std::string& missing = "") {
    // SetUp has already copied the game's i18n folder here, so the directory normally exists,
    // which create_directories accepts.
    std::filesystem::create_directories(content / "i18n");
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& code : codes) {
        list.push_back({{"code", code}, {"name", code}, {"flag", "flag-" + code}});
        // The entry stays in the list while its table is deleted; merely not writing one could
        // leave a table copied from the game's content.
        if (code == missing)
            std::filesystem::remove(content / "i18n" / (code + ".json"));
        else
            std::ofstream(content / "i18n" / (code + ".json"))
                << nlohmann::json{{"settings.title", "Settings " + code}}.dump();
    }
    // Replaces the copied list, so the languages offered are exactly the given codes, whatever
    // other tables remain in the folder. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a World reads it.
    std::ofstream(content / "i18n" / "languages.json") << nlohmann::json{{"languages", list}}.dump();
}

TEST_F(KitScreensTest, LanguageButtonStaysHiddenWithOneLanguage) {
    WriteLanguages(content, {"en"});
    BootWithPanel();
    EXPECT_FALSE(Panel("Settings/Panel/Buttons/Language")->activeSelf());
}

TEST_F(KitScreensTest, LanguageButtonWalksTheLanguagesLiveAndStoresTheChoice) {
    WriteLanguages(content, {"en", "fr", "de"});
    BootWithPanel();
    dn::GameObject* lang = Panel("Settings/Panel/Buttons/Language");
    ASSERT_TRUE(lang->activeSelf());
    const dn::Text* title = Panel("Settings/Panel/Title")->GetComponent<dn::Text>();
    EXPECT_EQ(lang->GetComponent<dn::Image>()->sprite, "flag-en");
    EXPECT_EQ(title->text, "Settings en");
    Tap("Language");
    Frames(1);
    EXPECT_EQ(lang->GetComponent<dn::Image>()->sprite, "flag-fr");
    EXPECT_EQ(title->text, "Settings fr") << "the open panel's texts change at once";
    EXPECT_EQ(world->prefs().GetString("LANGUAGE1"), "fr");
    // Three taps in all walk en, fr, de and back to en.
    Tap("Language");
    Tap("Language");
    EXPECT_EQ(lang->GetComponent<dn::Image>()->sprite, "flag-en") << "after the last, the first";
}

// One launch with up to three sources for its language; an empty string or list leaves that source
// out.
struct LaunchCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string stored;                  // the kit store's language before the launch
    std::vector<std::string> preferred;  // the player's locale
    std::string forced;                  // the run's own
    std::string expected;
    const char* warning;  // part of the message the launch logs; "" none
};

class LaunchLanguageTest : public KitScreensTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchLanguageTest, TheLaunchPicksTheRunsThenTheStoredThenTheLocalesLanguage) {
    const LaunchCase& c = GetParam();
    WriteLanguages(content, {"en", "fr", "de"});
    // The run's and the locale's languages are static and can be set before any World exists. The
    // stored one needs an open store, so it is written between OpenWorld and CreateRoot, where the
    // choice is made.
    I18nManager::SetLaunchLanguages(c.forced, c.preferred);
    OpenWorld();
    if (!c.stored.empty()) world->prefs().SetString("LANGUAGE1", c.stored);
    ASSERT_TRUE(BVManager::CreateRoot(*world));
    Frames(1);
    EXPECT_EQ(dn::Strings::Current(), c.expected);
    // An empty text makes the first character the terminating zero, and the log is then not
    // searched.
    if (*c.warning) {
        bool said = false;
        for (const std::string& line : logs) said = said || line.find(c.warning) != std::string::npos;
        EXPECT_TRUE(said) << "no message holding \"" << c.warning << "\"";
    }
}

// The order is run, stored, locale, then English, and a language that is not offered passes the
// choice on. So de_AT.UTF-8 is cut down to de, stored xx is reported and gives way to the locale's
// de, and tlh with no other source ends at en, as does nl_NL. The name pseudo is accepted although
// WriteLanguages does not list it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchLanguageTest,
    ::testing::Values(
        LaunchCase{"LocaleOnly", "", {"de_AT.UTF-8"}, "", "de", ""},
        LaunchCase{"StoredOverLocale", "fr", {"de_DE.UTF-8"}, "", "fr", ""},
        LaunchCase{"RunOverStored", "fr", {"de_DE.UTF-8"}, "de", "de", ""},
        LaunchCase{"StoredGoneFallsBackToTheLocale",
                   "xx",
                   {"de_DE.UTF-8"},
                   "",
                   "de",
                   "stored language \"xx\" is no longer offered"},
        LaunchCase{"UnknownRunLanguageIsSaidAndPassedOver", "", {}, "tlh", "en", "\"tlh\" is not offered"},
        LaunchCase{"NothingKnownIsEnglish", "", {"nl_NL"}, "", "en", ""},
        LaunchCase{"Pseudo", "", {}, "pseudo", "pseudo", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitScreensTest, ALanguageWhoseTableIsMissingIsSkippedWithAMessage) {
    // The gap is put in the middle of the list: one tap from en would reach fr, so landing on de
    // shows that the entry was stepped over.
    WriteLanguages(content, {"en", "fr", "de"}, "fr");
    BootWithPanel();
    Tap("Language");
    EXPECT_EQ(dn::Strings::Current(), "de");
    bool said = false;
    for (const std::string& line : logs) said = said || line.find("fr.json") != std::string::npos;
    EXPECT_TRUE(said) << "the missing table is named";
}

struct TapCase {
    const char* name;
    // Seconds of game time between the taps, run as whole frames: 0.2 is 12 frames, 0.3 is 18 and
    // 0.5 is 30. The limit lies above 0.2, and 0.3 is already too long.
    float gap;
    bool opens;
};

class VersionTapTest : public KitScreensTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(VersionTapTest, DoubleTapOnTheVersionOpensTheDebuggingScreen) {
    // The long boot matters: right after the start a single tap opens the screen, which would make
    // the cases with a long gap fail.
    BootWithPanel();
    Tap("Version");
    Seconds(GetParam().gap);
    Tap("Version");
    EXPECT_EQ(Network().DebuggerVisible(), GetParam().opens);
    // The network's own state changes within the tap, while the panel that draws it catches up on
    // the next frame.
    Frames(1);
    EXPECT_EQ(Panel("MediationDebugger")->activeSelf(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Gaps, VersionTapTest,
                         ::testing::Values(TapCase{"TwoTenths", 0.2f, true},
                                           TapCase{"ThreeTenths", 0.3f, false}, TapCase{"Half", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitScreensTest, SingleTapOpensTheDebuggingScreenOnlyRightAfterTheAppStarted) {
    // Plain Boot runs no frames, so the tap below comes at 0.1 s; BootWithPanel would already be
    // past the moment under test.
    Boot();
    Settings().Show();
    Frames(6);  // 0.1 s after start
    Tap("Version");
    EXPECT_TRUE(Network().DebuggerVisible());
}

TEST_F(KitScreensTest, DebuggingScreenListsEveryAdUnitWithItsStateAndCloses) {
    BootWithPanel();
    Ads().ShowMediationDebugger();
    Frames(1);
    const std::string& list =
        world->FindObjectByName("BVManager")->Find("MediationDebugger/Units")->GetComponent<dn::Text>()->text;
    EXPECT_NE(list.find("DEMOADS ready"), std::string::npos) << list;
    // The keys are taken from the manager, so the expected lines follow the settings instead of
    // repeating their identifiers.
    EXPECT_NE(list.find("INTER  " + Ads().GetInterstitialKey() + "  ready"), std::string::npos) << list;
    EXPECT_NE(list.find("REWARDED  " + Ads().GetRewardedKey() + "  ready"), std::string::npos) << list;
    Tap("Close");  // the debugger's close button lies above the settings panel
    EXPECT_FALSE(Network().DebuggerVisible());
    Frames(1);
    EXPECT_FALSE(Panel("MediationDebugger")->activeSelf());
}

TEST_F(KitScreensTest, PrivacyButtonOpensTheConsentScreen) {
    BootWithPanel();
    Tap("DataPrivacy");
    EXPECT_TRUE(BVManager::instance->gdprManager->IsShown());
    Tap("Accept");
    EXPECT_FALSE(BVManager::instance->gdprManager->IsShown());
    // With -1 as the default, a failure shows whether no answer was stored or a different one.
    EXPECT_EQ(world->prefs().GetInt("GDPR_ADS1", -1), 1);
}

TEST_F(KitScreensTest, AdOverlayShowsTheAdWithItsCountdownAndItsCloseButtonEndsIt) {
    BootWithAdsReady();
    int answers = 0;
    // Starts as true so that the false checked below can come only from the callback. Both locals
    // are captured by reference and must outlive the ad.
    bool granted = true;
    ASSERT_TRUE(Ads().ShowRewarded([&](bool ok) {
        ++answers;
        granted = ok;
    }));
    ASSERT_TRUE(RunUntil([&] { return Ads().rewardedVisible(); }));
    Frames(1);
    dn::GameObject* overlay = Panel("AdOverlay");
    ASSERT_TRUE(overlay->activeSelf());
    EXPECT_EQ(Panel("AdOverlay/Title")->GetComponent<dn::Text>()->text, "Rewarded ad");
    EXPECT_EQ(Panel("AdOverlay/Countdown")->GetComponent<dn::Text>()->text, "5");
    Seconds(1.5f);
    EXPECT_EQ(Panel("AdOverlay/Countdown")->GetComponent<dn::Text>()->text, "4");
    // About 1.55 s of the 5 s have run, which leaves 3.45 s: the bar shows 3.45 / 5 = 0.69 and the
    // countdown rounds up to 4. The tolerance of 0.02 is a tenth of a second of the ad.
    EXPECT_NEAR(Panel("AdOverlay/Progress")->GetComponent<dn::Image>()->fillAmount, 3.45f / 5.f, 0.02f);
    // The tap on the ad's body is the click counted at the end; it must leave the ad open for the
    // Close tap.
    Tap("Body");
    Tap("Close");
    // More than 3 s of the ad are left, so ending within 0.2 s must be the button's doing and not
    // the ad running out.
    ASSERT_TRUE(RunUntil([&] { return !Ads().rewardedVisible(); }, 0.2f));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(granted) << "closed before its end";
    Frames(1);
    EXPECT_FALSE(overlay->activeSelf());
    int clicks = 0;
    // Looked up by name because other events share the list; a missing entry leaves the count at
    // 0.
    for (const auto& [name, count] : BVManager::instance->analyticsManager->GetSession().events)
        if (name == "rewarded_click") clicks = count;
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kit_test
