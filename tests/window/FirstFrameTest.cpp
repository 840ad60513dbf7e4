// The first frame a player sees shows the HUD filled in: the prices and the money, never the template's
// placeholders that the first refresh would replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/window/FilmedScreen.h"

namespace deepnib {
namespace {

using test::FilmedScreen;

std::vector<std::string> ShownTexts(FilmedScreen& screen) {
    std::vector<std::string> texts;
    for (const dn::UiElement& element : screen.Interface())
        if (const auto* text = std::get_if<dn::UiText>(&element); text && text->color.a > 0.f)
            texts.push_back(text->text);
    return texts;
}

// The first entry of each price list of the HUD's UIManager, as the cards show it.
std::vector<std::string> FirstPrices() {
    const nlohmann::json hud =
        nlohmann::json::parse(std::ifstream(DEEPNIB_CONTENT_DIR "/templates/HUD.json"));
    for (const nlohmann::json& component : hud.at("components"))
        if (component.at("type") == "UIManager")
            return {std::to_string(component.at("PowerUpCost").at(0).get<int>()),
                    std::to_string(component.at("StaminaCost").at(0).get<int>()),
                    std::to_string(component.at("IncomeCost").at(0).get<int>())};
    ADD_FAILURE() << "the HUD has no UIManager";
    return {};
}

TEST(FirstFrame, TheHudIsFilledInFromTheFirstFrameDrawn) {
    FilmedScreen screen(nlohmann::json::object(), nullptr, "frames 1\n");
    ASSERT_TRUE(screen.started());
    const std::vector<std::string> texts = ShownTexts(screen);
    const auto shows = [&](const std::string& wanted) {
        return std::find(texts.begin(), texts.end(), wanted) != texts.end();
    };
    for (const std::string& price : FirstPrices()) EXPECT_TRUE(shows(price)) << "the price " << price;
    EXPECT_FALSE(shows("0")) << "no card reads a price of 0";
    EXPECT_TRUE(shows("0.0")) << "the money";
}

}  // namespace
}  // namespace deepnib
