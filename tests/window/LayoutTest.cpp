// The interface on real phones: at 9:16, 9:19.5 and 9:21 on a phone 390 CSS px wide (the first with a
// 20-px status bar, the others with a 47-px notch and a 34-px home bar) and at 3:4 on a 768-px tablet
// (24 and 20 px), every screen a player reaches (the mine, each
// panel, each city) keeps to the rules a store review holds a touch game to:
// - every tap target is at least 44 CSS px on both sides;
// - every text is at least 12 CSS px tall, after any shrinking to fit;
// - every tap target and text lies inside the safe area;
// - no two of them overlap, unless one holds the other.
// Only what is above the top-most element covering the whole screen, taking touches or dimming it, counts:
// a panel's dimmer hides the HUD.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/render/TextMeasure.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/window/FilmedScreen.h"
#include "tests/window/UiFont.h"

namespace deepnib {
namespace {

using test::AllButOneSiteBuilt;
using test::FilmedScreen;
using test::kIntoCity;

struct Device {
    const char* name;
    glm::ivec2 css;  // the page's size in CSS pixels, drawn at one device pixel each
    float insetTop, insetBottom;
};

const Device kDevices[] = {
    {"phone9x16", {390, 693}, 20, 0},
    {"phone9x19", {390, 845}, 47, 34},
    {"phone9x21", {390, 910}, 47, 34},
    {"tablet3x4", {768, 1024}, 24, 20},
};

struct Screen {
    const char* name;
    std::string script;
    nlohmann::json save;
    void (*patch)(nlohmann::json& record) = nullptr;
};

const nlohmann::json kStock = {{"MinesAmount", std::vector<int>(16, 400)}};

const Screen kScreens[] = {
    {"mine", "wait 1\n", nlohmann::json::object()},
    {"digging", "wait 1\ntap 6 2\n", nlohmann::json::object()},
    {"settings", "wait 1\npress SettingsButton\nwait 1\n", nlohmann::json::object()},
    {"privacy", "wait 1\npress SettingsButton\nwait 1\npress DataPrivacy\nwait 1\n",
     nlohmann::json::object()},
    {"gift", "wait 1\npress CityViewButton\nwait 2\n", kStock},
    {"city1", kIntoCity, kStock},
    {"city2", kIntoCity, {{"MinesAmount", std::vector<int>(16, 400)}, {"UpdateLevelCount", 2}}},
    {"city3", kIntoCity, {{"MinesAmount", std::vector<int>(16, 400)}, {"UpdateLevelCount", 3}}},
    {"siteShort",
     kIntoCity + "drive Building4 20\nwait 1\n",
     {{"MinesAmount", std::vector<int>{400, 10, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
    {"houseBuilt", kIntoCity + "drive Building1 20\nwait 2.6\n", kStock},
    {"cityComplete",
     kIntoCity + "wait 0.5\ndrive Building1 20\nwait 6\n",
     {{"MinesAmount", std::vector<int>(16, 400)},
      {"totalMoney", 4200},
      {"NewZoneCost", 0},
      {"NewAreaAvailable", true}},
     AllButOneSiteBuilt},
};

constexpr float kMinTapCss = 44.f;
constexpr float kMinTextCss = 12.f;
constexpr float kSlack = 1.f;  // reference pixels: edges placed on whole pixels may round outwards

bool TakesTouches(const dn::GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<const dn::Button*>(c.get()) ||
            dynamic_cast<const dn::IPointerDownHandler*>(c.get()) ||
            dynamic_cast<const dn::IDragHandler*>(c.get()))
            return true;
    }
    return false;
}

const dn::Text* ShownText(const dn::GameObject& object) {
    const auto* text = object.GetComponent<dn::Text>();
    return text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.05f ? text
                                                                                              : nullptr;
}

bool Holds(const dn::GameObject* ancestor, const dn::GameObject* object) {
    for (const dn::GameObject* p = object; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

bool Covers(const dn::Rect& outer, const dn::Rect& inner) {
    return outer.Min().x <= inner.Min().x + kSlack && outer.Min().y <= inner.Min().y + kSlack &&
           outer.Max().x + kSlack >= inner.Max().x && outer.Max().y + kSlack >= inner.Max().y;
}

bool Overlap(const dn::Rect& a, const dn::Rect& b) {
    const glm::vec2 lo = glm::max(a.Min(), b.Min()), hi = glm::min(a.Max(), b.Max());
    return hi.x - lo.x > kSlack && hi.y - lo.y > kSlack;
}

std::string Describe(const dn::GameObject& object, const dn::Rect& r) {
    std::ostringstream out;
    const dn::GameObject* parent = object.parent();
    out << (parent ? parent->name() + "/" : "") << object.name() << " (" << r.position.x << ", "
        << r.position.y << ", " << r.size.x << " x " << r.size.y << ")";
    return out.str();
}

class LayoutTest : public ::testing::TestWithParam<std::tuple<Device, Screen>> {};

TEST_P(LayoutTest, TapTargetsAndTextsAreBigEnoughInsideTheSafeAreaAndApart) {
    const auto& [device, screen] = GetParam();
    dn::CanvasScaler scaler(device.css);
    scaler.SetInsets({device.insetTop, 0.f, device.insetBottom, 0.f});
    const dn::ScreenArea area = scaler.Area();
    const float cssPerReference = scaler.Scale();
    FilmedScreen filmed(screen.save, screen.patch, screen.script, {}, "", area);
    ASSERT_TRUE(filmed.started());

    dn::TtfGlyphRasterizer font;
    ASSERT_TRUE(test::OpenUiFont(font, ""));

    std::vector<dn::GameObject*> elements = filmed.app().ui().ElementsInDrawOrder();
    // What lies under a full-screen element that takes touches is out of the player's reach.
    size_t first = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto* image = elements[i]->GetComponent<dn::Image>();
        const dn::Rect r = elements[i]->GetComponent<dn::RectTransform>()->WorldRect();
        if (image && image->isActiveAndEnabled() && (image->raycastTarget || image->color.a >= 0.3f) &&
            Covers(r, area.safe))
            first = i;
    }

    struct Shown {
        dn::GameObject* object;
        dn::Rect rect;
        bool tap;
        const dn::GameObject* button;  // the outermost tap target it belongs to, if any
    };
    std::vector<Shown> shown;
    const std::string where = std::string(screen.name) + " on " + device.name + ": ";
    for (size_t i = first; i < elements.size(); ++i) {
        dn::GameObject& object = *elements[i];
        const dn::Rect r = object.GetComponent<dn::RectTransform>()->WorldRect();
        if (r.Empty()) continue;
        const bool tap = TakesTouches(object);
        const dn::Text* text = ShownText(object);
        const bool backdrop = r.size.x >= area.safe.size.x - kSlack;  // a full-width catch area or band
        if (tap && !backdrop) {
            EXPECT_GE(std::min(r.size.x, r.size.y) * cssPerReference, kMinTapCss - 0.5f)
                << where << "tap target " << Describe(object, r) << " is "
                << std::min(r.size.x, r.size.y) * cssPerReference << " CSS px on its short side";
        }
        if (text) {
            const float scale = object.GetComponent<dn::RectTransform>()->WorldScale().y;
            dn::UiText measured;
            measured.text = text->text;
            measured.size = text->fontSize * scale;
            measured.face = text->bold ? dn::FontFace::Bold : dn::FontFace::Regular;
            float size = measured.size;
            if (text->bestFit) {
                const float natural = dn::MeasureUiText(measured, font).x;
                if (natural > r.size.x) size *= std::max(dn::Text::kMinFit, r.size.x / natural);
            }
            EXPECT_GE(size * cssPerReference, kMinTextCss - 0.05f)
                << where << "text \"" << text->text << "\" in " << Describe(object, r) << " is "
                << size * cssPerReference << " CSS px tall";
        }
        if ((tap && !backdrop) || text) {
            EXPECT_TRUE(Covers(area.safe, r)) << where << Describe(object, r) << " leaves the safe area ("
                                              << area.safe.position.y << " to " << area.safe.Max().y << ")";
            // Parents come before their children, so an owning button is already listed.
            const dn::GameObject* button = tap ? &object : nullptr;
            for (const Shown& s : shown)
                if (s.tap && Holds(s.object, &object)) {
                    button = s.object;
                    break;
                }
            shown.push_back({&object, r, tap, button});
        }
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            // A label on a button is part of it wherever it sits.
            if ((a.button && a.button == b.button) || Holds(a.object, b.object) || Holds(b.object, a.object))
                continue;
            EXPECT_FALSE(Overlap(a.rect, b.rect))
                << where << Describe(*a.object, a.rect) << " overlaps " << Describe(*b.object, b.rect);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kDevices), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::get<0>(info.param).name;
                         });

}  // namespace
}  // namespace deepnib
