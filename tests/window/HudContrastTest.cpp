// Every interface text on the mine's screens can be read against what lies behind it, on every layer the
// digger passes: its contrast ratio (the accessibility standard's, for text) is at least 4.5:1 against the
// interface shapes under it laid over each mine material, at the darkest and the lightest shade the pieces
// of that material take. A text's own outline, where it has one of at least 2 px, is the background its
// letters stand on. The HUD's capsules (the money pill and the bars) stand out from every layer too, by
// their fill or their rim, at the standard's 3:1 for shapes, and so do the material chips.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "tests/window/FilmedScreen.h"

namespace deepnib {
namespace {

using test::FilmedScreen;

namespace fs = std::filesystem;

constexpr float kTextContrast = 4.5f;
constexpr float kShapeContrast = 3.f;
constexpr float kMinOutline = 2.f;  // reference pixels

// Turns one sRGB channel from 0 to 1 into linear light, since luminance adds up light and not
// encoded values: 0.5 comes out at about 0.214. Near black the curve is a straight line, hence the
// first branch.
float Channel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// The weights add up to 1, so black gives 0 and white gives 1, with green alone making up over two
// thirds.
float RelativeLuminance(glm::vec3 c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
// The brighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
// the divisor above zero: equal colours give 1, black against white gives 1.05 / 0.05 = 21.
float ContrastRatio(glm::vec3 a, glm::vec3 b) {
    const float x = RelativeLuminance(a), y = RelativeLuminance(b);
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}
// Blends the encoded channels, before any conversion to linear light, and returns an opaque
// colour, so calls can be stacked from the lowest shape up. At alpha 0 `below` comes back
// unchanged, at alpha 1 it is fully hidden.
glm::vec3 Over(glm::vec3 below, glm::vec4 above) {
    return glm::mix(below, glm::vec3(above), above.a);
}

// The darkest and the lightest piece colour of each material, from the mine's block patterns
// (templates/Pattern<Material><Kind>.json).
std::map<std::string, std::pair<glm::vec3, glm::vec3>> LayerShades() {
    std::map<std::string, std::pair<glm::vec3, glm::vec3>> shades;
    for (const auto& entry : fs::directory_iterator(DEEPNIB_CONTENT_DIR "/templates")) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("Pattern", 0) != 0) continue;
        std::string material = name.substr(7);
        // Cutting the kind off lets all files of one material share an entry: PatternAbcVeined
        // gives "AbcVeined", then "Abc". The size check keeps a name that is nothing but a kind
        // word from becoming empty.
        for (const char* kind : {"Solid", "Veined", "Hollow", "Hard"})
            if (material.size() > std::strlen(kind) && material.ends_with(kind))
                material.resize(material.size() - std::strlen(kind));
        const nlohmann::json pattern = nlohmann::json::parse(std::ifstream(entry.path()));
        // A std::function, so that the lambda can call itself for children at any depth.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
            for (const auto& c : object.value("components", nlohmann::json::array())) {
                if (c.value("type", "") != "MeshRenderer" || !c.contains("color")) continue;
                const glm::vec3 colour(c["color"][0].get<float>(), c["color"][1].get<float>(),
                                       c["color"][2].get<float>());
                // The first colour met becomes both ends of the pair. For a material already
                // listed try_emplace changes nothing and hands back its entry, so later pieces and
                // files can only widen the range.
                auto [it, fresh] = shades.try_emplace(material, colour, colour);
                if (RelativeLuminance(colour) < RelativeLuminance(it->second.first))
                    it->second.first = colour;
                if (RelativeLuminance(colour) > RelativeLuminance(it->second.second))
                    it->second.second = colour;
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
        };
        walk(pattern);
    }
    return shades;
}

// The rect is x, y, width, height, edges included. A partly filled bar covers just its filled
// part, measured from x or y: a horizontal one 200 wide at fillAmount 0.25 covers the first 50.
bool Covers(const dn::UiRect& rect, glm::vec2 point) {
    glm::vec4 r = rect.rect;
    if (rect.fillAmount < 1.f && rect.fillMethod == dn::FillMethod::Horizontal) r.z *= rect.fillAmount;
    if (rect.fillAmount < 1.f && rect.fillMethod == dn::FillMethod::Vertical) r.w *= rect.fillAmount;
    return point.x >= r.x && point.x <= r.x + r.z && point.y >= r.y && point.y <= r.y + r.w;
}

struct Screen {
    const char* name;
    const char* script;
    // Each key here replaces the whole entry of that name in the game record. A MinesAmount key
    // also makes the capsule test expect the chips.
    nlohmann::json save;
};

class HudContrastTest : public ::testing::TestWithParam<Screen> {};

TEST_P(HudContrastTest, EveryCapsuleStandsOutOnEveryLayer) {
    const Screen& screen = GetParam();
    const auto shades = LayerShades();
    FilmedScreen filmed(screen.save, nullptr, screen.script);
    ASSERT_TRUE(filmed.started());
    const std::vector<dn::UiElement>& ui = filmed.Interface();
    int checked = 0;
    std::vector<std::string> names = {"MoneyPanel", "HeatBar", "PenSlider", "CitySlider"};
    for (int chip = 1; chip <= 16; ++chip) names.push_back("LootPanel" + std::to_string(chip));
    for (const std::string& name : names) {
        dn::GameObject* object = filmed.app().world().FindObjectByName(name);
        const dn::RectTransform* transform = object ? object->GetComponent<dn::RectTransform>() : nullptr;
        if (!transform || !object->activeInHierarchy()) continue;
        const glm::vec4 box = transform->WorldRect().AsVec4();
        // The drawn shape is recognised by having exactly the same box as the object's transform.
        // If several shapes share that box, the last one drawn wins.
        const dn::UiRect* capsule = nullptr;
        for (const dn::UiElement& element : ui)
            if (const auto* rect = std::get_if<dn::UiRect>(&element); rect && rect->rect == box)
                capsule = rect;
        if (!capsule) continue;
        ++checked;
        for (const auto& [material, pair] : shades) {
            for (const glm::vec3 layer : {pair.first, pair.second}) {
                // The fill is blended onto the layer first, because a translucent one lets the
                // layer through and loses contrast: at alpha 0 it would score 1:1. A wide enough
                // rim can then raise the ratio, so one of the two passing is enough.
                float ratio = ContrastRatio(Over(layer, capsule->color), layer);
                if (capsule->outlineWidth >= kMinOutline)
                    ratio = std::max(ratio, ContrastRatio(Over(layer, capsule->outlineColor), layer));
                EXPECT_GE(ratio, kShapeContrast)
                    << screen.name << ": " << name << " over " << material << " (" << layer.r << ", "
                    << layer.g << ", " << layer.b << ") has " << ratio << ":1";
            }
        }
    }
    // Names that are absent, inactive or not drawn were skipped above, so this floor keeps the
    // test from passing with nothing checked.
    EXPECT_GE(checked, 3) << screen.name << ": the money pill and the bars are on screen";
    if (screen.save.contains("MinesAmount")) {
        EXPECT_GE(checked, 3 + 16) << screen.name << ": and every chip";
    }
}

TEST_P(HudContrastTest, EveryTextStandsOutOnEveryLayer) {
    const Screen& screen = GetParam();
    const auto shades = LayerShades();
    ASSERT_GE(shades.size(), 16u) << "the mine's materials";
    FilmedScreen filmed(screen.save, nullptr, screen.script);
    ASSERT_TRUE(filmed.started());
    const std::vector<dn::UiElement>& ui = filmed.Interface();
    int checked = 0;
    for (size_t i = 0; i < ui.size(); ++i) {
        const auto* text = std::get_if<dn::UiText>(&ui[i]);
        if (!text || text->text.empty() || text->color.a <= 0.f) continue;
        // One point stands for the whole text: a shape counts as background when it covers the
        // centre of the text's box.
        const glm::vec2 centre(text->rect.x + text->rect.z * 0.5f, text->rect.y + text->rect.w * 0.5f);
        for (const auto& [material, pair] : shades) {
            for (const glm::vec3 layer : {pair.first, pair.second}) {
                glm::vec3 background = layer;
                // Elements come in draw order, so those before i lie beneath the text. They are
                // blended in that same order, which changes the result once one is translucent.
                for (size_t j = 0; j < i; ++j)
                    if (const auto* rect = std::get_if<dn::UiRect>(&ui[j]); rect && Covers(*rect, centre))
                        background = Over(background, rect->color);
                if (text->outlineColor.a > 0.f && text->outlineWidth >= kMinOutline)
                    background = Over(background, text->outlineColor);
                // Translucent letters take on part of what is behind them, so the blended colour
                // is the one compared.
                const glm::vec3 letters = Over(background, text->color);
                const float ratio = ContrastRatio(letters, background);
                ++checked;
                EXPECT_GE(ratio, kTextContrast)
                    << screen.name << ": \"" << text->text << "\" at (" << text->rect.x << ", "
                    << text->rect.y << ") over " << material << " (" << layer.r << ", " << layer.g << ", "
                    << layer.b << ") has a contrast of " << ratio << ":1";
            }
        }
    }
    EXPECT_GT(checked, 0) << screen.name << " shows no text";
}

const Screen kScreens[] = {
    {"the start", "wait 1\n", nlohmann::json::object()},
    {"a player with material and money",
     "wait 1\ntap 6 4\nwait 1\n",
     {{"totalMoney", 2500},
      {"PowerUpIndex", 2},
      {"MinesAmount", std::vector<int>(16, 40)},
      {"ActiveLootLevelIndex", 15}}},
};

// GoogleTest does not accept spaces in these names, so "the start" becomes "thestart". Two screens
// must still differ after that, as duplicate names are refused.
INSTANTIATE_TEST_SUITE_P(Screens, HudContrastTest, ::testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

}  // namespace
}  // namespace deepnib
