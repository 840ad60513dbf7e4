// The player's language: the locale's at the first launch, the settings' switch live, and the choice kept
// for the next launch over the locale.
#include <gtest/gtest.h>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

// Script lines that press the settings button and leave a second to pass; a test appends its own
// commands, so the text must end in a newline.
const char* const kOpenSettings = "ads nofill\nwait 1\npress SettingsButton\nwait 1\n";

struct LocaleCase {
    // Becomes the suffix of the test's name, where GoogleTest takes just letters, digits and
    // underscores, and must differ between cases.
    const char* name;
    std::vector<std::string> env;
    const char* language;
};

class LocaleStart : public ::testing::TestWithParam<LocaleCase> {};

// Each case gets a new HeadlessRun and so an empty data folder; a language stored by an earlier
// launch would hide what the locale chose.
TEST_P(LocaleStart, TheFirstLaunchSpeaksTheLocalesLanguage) {
    HeadlessRun game;
    RunOptions options;
    options.env = GetParam().env;
    const RunResult r = game.Run("wait 1\nstate\n", options);
    ASSERT_TRUE(Played(r)) << r.Describe();
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["language"], GetParam().language);
}

// The cases fix the order LC_ALL, then LC_MESSAGES, then LANG, and the fallbacks: pt_PT gets
// pt-BR, zh_TW gets zh-Hans, nl_NL gets English. The empty environment works as "no locale"
// because the runner strips the machine's own locale variables.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleStart,
    ::testing::Values(LocaleCase{"Japanese", {"LANG=ja_JP.UTF-8"}, "ja"},
                      LocaleCase{"LcAllOverLang", {"LANG=de_DE.UTF-8", "LC_ALL=ko_KR.UTF-8"}, "ko"},
                      LocaleCase{"MessagesOverLang", {"LANG=fr_FR.UTF-8", "LC_MESSAGES=it_IT.UTF-8"}, "it"},
                      LocaleCase{"PortugalGetsBrazil", {"LANG=pt_PT.UTF-8"}, "pt-BR"},
                      LocaleCase{"TaiwanGetsSimplified", {"LANG=zh_TW.UTF-8"}, "zh-Hans"},
                      LocaleCase{"UnknownFallsBackToEnglish", {"LANG=nl_NL.UTF-8"}, "en"},
                      LocaleCase{"CLocaleIsEnglish", {"LANG=C.UTF-8"}, "en"},
                      LocaleCase{"NoLocaleIsEnglish", {}, "en"}),
    [](const auto& info) { return std::string(info.param.name); });

// The launches share one HeadlessRun on purpose: the choice made in the first must reach the later
// ones through the data folder. Their order therefore matters.
TEST(Language, TheSwitchMovesOnLiveAndTheChoiceOutlivesTheLaunchAndWinsOverTheLocale) {
    HeadlessRun game;
    RunOptions japanese;
    japanese.env = {"LANG=ja_JP.UTF-8"};
    // One state is printed before the press and one shortly after, so the change is seen within a
    // single launch.
    const RunResult first =
        game.Run(std::string(kOpenSettings) + "state\npress Language\nwait 0.2\nstate\n", japanese);
    ASSERT_TRUE(Played(first)) << first.Describe();
    ASSERT_EQ(first.states.size(), 2u);
    EXPECT_EQ(first.states[0]["language"], "ja");
    EXPECT_EQ(first.states[1]["language"], "ko") << "the switch walks the list: Japanese, then Korean";

    const RunResult again = game.Run("wait 1\nstate\n", japanese);
    ASSERT_TRUE(Played(again)) << again.Describe();
    ASSERT_EQ(again.states.size(), 1u);
    EXPECT_EQ(again.states[0]["language"], "ko") << "the stored choice wins over the locale";

    // Copies the Japanese environment, so the locale (ja), the stored choice (ko) and the option
    // (de) all differ and the result shows which one won.
    RunOptions forced = japanese;
    forced.args = {"--language", "de"};
    const RunResult run = game.Run("wait 1\nstate\n", forced);
    ASSERT_TRUE(Played(run)) << run.Describe();
    EXPECT_EQ(run.states.at(0)["language"], "de") << "a run's own language wins over both";
    // Launches again without the option: "de" here would mean the forced language had overwritten
    // the stored one.
    const RunResult after = game.Run("wait 1\nstate\n", japanese);
    EXPECT_EQ(after.states.at(0)["language"], "ko") << "and is not stored";
}

}  // namespace
}  // namespace deepnib::test
