// Every interface text the player can reach fits the rectangle it is laid out in, at the reference
// resolution, measured with the desktop's own fonts and the layout's own line measure, in every language and
// in the pseudo-language (each English text accented and 40 % longer). Each case opens one screen (the
// start, a rich player, every upgrade at its last level, the settings and its privacy page, the city with the
// daily gift, a finished city and the end of the game) in one language and checks every text on it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/Strings.h"
#include "platform/World.h"
#include "platform/render/TextMeasure.h"
#include "tests/window/FilmedScreen.h"
#include "tests/window/UiFont.h"

namespace deepnib {
namespace {

using test::AllButOneSiteBuilt;
using test::FilmedScreen;
using test::kIntoCity;

struct Screen {
    const char* name;
    std::string script;
    nlohmann::json save;                              // fields over the authored record
    void (*patch)(nlohmann::json& record) = nullptr;  // and changes deeper in it
};

// Every site of the city built, as a player finds it who left after the last one.
void AllSitesBuilt(nlohmann::json& record) {
    for (auto& purchased : record["levels"][0]["BuildingPurchased"]) purchased = true;
}

// A pixel of slack: whole-pixel placement may round a centred line outwards.
constexpr float kSlack = 1.0f;

const char* const kLanguages[] = {"en", "es", "pt-BR", "fr", "de",      "it",
                                  "ru", "tr", "ja",    "ko", "zh-Hans", "pseudo"};

class TextFitTest : public ::testing::TestWithParam<std::tuple<Screen, const char*>> {};

TEST_P(TextFitTest, EveryTextFitsItsRectangle) {
    const Screen& screen = std::get<0>(GetParam());
    const std::string language = std::get<1>(GetParam());
    FilmedScreen filmed(screen.save, screen.patch, screen.script, {}, language);
    ASSERT_TRUE(filmed.started());
    ASSERT_EQ(dn::Strings::Current(), language);
    dn::TtfGlyphRasterizer font;
    ASSERT_TRUE(test::OpenUiFont(font, language));
    int texts = 0;
    for (const dn::UiElement& element : filmed.Interface()) {
        const auto* text = std::get_if<dn::UiText>(&element);
        if (!text || text->text.empty() || text->color.a <= 0.f) continue;
        ++texts;
        const glm::vec2 block = dn::MeasureUiText(*text, font);

        const glm::vec2 room(text->rect.z, text->rect.w);
        EXPECT_LE(block.x, room.x + kSlack)
            << screen.name << " in " << language << ": \"" << text->text << "\" at " << text->size
            << " px is " << block.x << " px wide (shrinking to " << text->minFit << " at most) in a "
            << room.x << " px wide rectangle at (" << text->rect.x << ", " << text->rect.y << ")";
        EXPECT_LE(block.y, room.y + kSlack)
            << screen.name << " in " << language << ": \"" << text->text << "\" at " << text->size
            << " px is " << block.y << " px tall in a " << room.y << " px tall rectangle at (" << text->rect.x
            << ", " << text->rect.y << ")";
    }
    EXPECT_GT(texts, 0) << screen.name << " shows no text";
}

const Screen kScreens[] = {
    {"the start", "wait 1\n", nlohmann::json::object()},
    {"a rich player",
     "wait 1\n",
     {{"totalMoney", 987654321.5}, {"PowerUpIndex", 12}, {"StaminaIndex", 20}, {"IncomeIndex", 20}}},
    {"every upgrade at its last level",
     "wait 1\n",
     {{"totalMoney", 5000}, {"PowerUpIndex", 999}, {"StaminaIndex", 999}, {"IncomeIndex", 999}}},
    {"the settings", "wait 1\npress SettingsButton\nwait 1\n", nlohmann::json::object()},
    {"the privacy page", "wait 1\npress SettingsButton\nwait 1\npress DataPrivacy\nwait 1\n",
     nlohmann::json::object()},
    {"the daily gift",
     "wait 1\npress CityViewButton\nwait 2\n",
     {{"MinesAmount", std::vector<int>(16, 400)}}},
    {"the city", kIntoCity, {{"MinesAmount", std::vector<int>(16, 400)}}},
    {"the finished city",
     kIntoCity + "wait 0.5\ndrive Building1 20\nwait 6\n",
     {{"MinesAmount", std::vector<int>(16, 400)},
      {"totalMoney", 4200},
      {"NewZoneCost", 0},
      {"NewAreaAvailable", true}},
     AllButOneSiteBuilt},
    {"the end of the game",
     "wait 1.5\n",
     {{"UpdateLevelCount", 3}, {"NewZoneCost", 0}, {"NewAreaAvailable", true}},
     AllSitesBuilt},
};

INSTANTIATE_TEST_SUITE_P(Screens, TextFitTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kLanguages)),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = std::get<0>(info.param).name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             for (const char* c = std::get<1>(info.param); *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace deepnib
