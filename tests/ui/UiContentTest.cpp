/*
 * Loads scenes that the tests write as JSON, and checks that a UI described in content works like
 * one built in code. The first test follows one tap from the laid-out button through its
 * name-based binding to a component method, then checks what is drawn. The second checks that a
 * wrong key makes the load fail with a useful message. The component types are registered in
 * SetUp, before any scene is loaded, because content refers to them by name.
 */
#include "platform/ComponentRegistry.h"
#include "platform/ui/UiComponents.h"
#include "tests/ui/UiTestWorld.h"

using namespace dn;
using dn::test::UiTestWorld;

namespace {

class ShopPanel : public Component {
  public:
    // Counts the calls, so a test can tell that the tap reached the method exactly once.
    int bought = 0;
    void Buy() { ++bought; }
};

class UiContentTest : public UiTestWorld {
  protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        auto& reg = ComponentRegistry::Instance();
        RegisterUiComponents(reg);
        // The registry is a singleton that outlives each test, so the type is registered only if
        // an earlier test has not done so.
        if (!reg.Find("ShopPanel")) reg.Register<ShopPanel>("ShopPanel").Method("Buy", &ShopPanel::Buy);
    }
};

TEST_F(UiContentTest, CanvasFromContentPressesTheMethodItBindsByName) {
    Write("scenes/Shop.json", R"({"objects": [
        {"name": "Shop", "components": [{"type": "ShopPanel"}]},
        {"name": "Hud", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
            {"name": "BuyButton", "scale": [1, 1, 1], "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                 "anchoredPosition": [-40, 40], "sizeDelta": [300, 120]},
                {"type": "Image", "color": [0.2, 0.8, 0.3, 1], "sprite": "rounded", "cornerRadius": 30},
                {"type": "Button", "colors": {"pressed": [0.5, 0.5, 0.5, 1]},
                 "onClick": [{"target": "Shop", "component": "ShopPanel", "method": "Buy"}]}],
             "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "BUY", "fontSize": 64, "bold": true}]}]}]}]})");
    // Asserted rather than expected, because the lookups below dereference objects that exist only
    // after a successful load.
    ASSERT_TRUE(world->LoadSceneNow("Shop")) << world->lastError();
    GameObject* hud = world->FindObjectByName("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<Canvas>()->sortOrder, 5);
    auto* button = world->FindObjectByName("BuyButton")->GetComponent<Button>();
    EXPECT_EQ(button->colors.pressed, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    // The content sets only the pressed colour, so the others keep their defaults.
    EXPECT_EQ(button->colors.normal, glm::vec4(1.f));
    EXPECT_EQ(button->onClick.Labels(), std::vector<std::string>{"ShopPanel.Buy"});

    std::optional<glm::vec2> at = ui->ElementCenter("BuyButton");
    ASSERT_TRUE(at.has_value());
    // The top-right corner sits at (1080 - 40, 40), and half of 300 x 120 further in gives (890,
    // 100).
    EXPECT_EQ(*at, glm::vec2(1080 - 40 - 150, 40 + 60));
    EXPECT_EQ(ui->HitTest(*at), &button->gameObject()) << "the label lets the touch through to its button";
    Tap(*at);
    EXPECT_EQ(world->FindObjectByName("Shop")->GetComponent<ShopPanel>()->bought, 1);

    std::vector<UiDrawItem> items;
    ui->CollectDraw(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "BUY");
    EXPECT_TRUE(items[1].bold);
    // The label's anchors span its parent with no size added, so it gets exactly the button's
    // rect.
    EXPECT_EQ(items[1].rect, items[0].rect);
}

TEST_F(UiContentTest, UnknownButtonColourIsRefusedWithItsName) {
    Write("scenes/Bad.json", R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "Button", "colors": {"hover": [1, 1, 1, 1]}}]}]}]})");
    EXPECT_FALSE(world->LoadSceneNow("Bad"));
    // The message has to name both the unknown key and the field that holds it, so that an author
    // can find the spot in the content.
    EXPECT_NE(world->lastError().find("hover"), std::string::npos) << world->lastError();
    EXPECT_NE(world->lastError().find("colors"), std::string::npos) << world->lastError();
    EXPECT_EQ(ui->HitTest({540, 960}), nullptr);
}

}  // namespace
