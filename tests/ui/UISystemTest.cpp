/*
 * Drives the UI system with pointer downs, moves and ups at canvas positions, and checks who
 * receives them and what gets drawn. A down is hit-tested to the topmost element, then climbs to
 * the nearest ancestor with an enabled handler, which keeps that finger's drags and up until it
 * lifts. The fixture lays an invisible full-screen TouchArea beneath the other elements of its
 * canvas, so a touch that none of them takes shows up in its lists. After a Destroy, the tests run
 * a world frame before they check that the object is gone.
 */
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ShineEffect.h"
#include "tests/ui/UiTestWorld.h"

using namespace dn;
using dn::test::UiTestWorld;

namespace {

// Records every pointer event it gets, as the mine's touch area would take them.
class TouchArea : public Component,
                  public IPointerDownHandler,
                  public IDragHandler,
                  public IPointerUpHandler {
  public:
    std::vector<PointerEventData> downs, drags, ups;
    std::function<void()> onDown;
    // Recorded before onDown runs, so a down whose callback throws or destroys the area is still
    // counted.
    void OnPointerDown(const PointerEventData& e) override {
        downs.push_back(e);
        if (onDown) onDown();
    }
    void OnDrag(const PointerEventData& e) override { drags.push_back(e); }
    void OnPointerUp(const PointerEventData& e) override { ups.push_back(e); }
};

class UISystemTest : public UiTestWorld {
  protected:
    // The area is the canvas's first child, so whatever a test adds to the canvas later lies above
    // it. Alpha 0 keeps it out of the draw list but does not stop it being hit.
    void SetUp() override {
        UiTestWorld::SetUp();
        canvas = MakeCanvas("Canvas");
        GameObject* areaObject = MakeImage("Area", canvas, {0, 0, 1080, 1920});
        areaObject->GetComponent<Image>()->color.a = 0.f;  // an invisible full-screen touch area
        area = areaObject->AddComponent<TouchArea>();
    }
    GameObject* canvas = nullptr;
    TouchArea* area = nullptr;
};

TEST_F(UISystemTest, TopMostOfOverlappingElementsIsHit) {
    // Back spans 100 to 400 and Front 200 to 500 on both axes, so 250, 250 lies in both, and 120,
    // 300 in Back alone.
    GameObject* back = MakeImage("Back", canvas, {100, 100, 300, 300});
    GameObject* front = MakeImage("Front", canvas, {200, 200, 300, 300});
    GameObject* child = MakeImage("Child", back, {0, 0, 50, 50});
    EXPECT_EQ(ui->HitTest({120, 120}), child);  // children lie above their parent
    EXPECT_EQ(ui->HitTest({250, 250}), front);  // later siblings lie above earlier ones, children included
    EXPECT_EQ(ui->HitTest({120, 300}), back);
    EXPECT_EQ(ui->HitTest({1000, 1800}), &area->gameObject());

    // A canvas with a higher sortOrder is above, even when made earlier than the other.
    GameObject* overlay = MakeCanvas("Overlay", 100);
    GameObject* dialog = MakeImage("Dialog", overlay, {0, 0, 300, 300});
    GameObject* low = MakeCanvas("Low", -5);
    MakeImage("Underlay", low, {0, 0, 1080, 1920});
    EXPECT_EQ(ui->HitTest({250, 250}), dialog);
    overlay->GetComponent<Canvas>()->sortOrder = -10;  // sort order is read at each test
    EXPECT_EQ(ui->HitTest({250, 250}), front);
    EXPECT_EQ(ui->HitTest({1000, 1800}), &area->gameObject());

    // Back on top first: left at -10 the overlay would lose the hit test anyway, and the check
    // after Destroy would prove nothing.
    overlay->GetComponent<Canvas>()->sortOrder = 100;
    world->Destroy(overlay);
    world->Frame(1.f / 60.f);
    EXPECT_EQ(ui->HitTest({250, 250}), front) << "a destroyed canvas leaves the list";
}

TEST_F(UISystemTest, OnlyActiveNonEmptyRaycastTargetsAreHit) {
    GameObject* panel = MakeImage("Panel", canvas, {100, 100, 300, 300});
    GameObject* label = world->CreateObject("Label", canvas);
    Place(label, {100, 100, 300, 300})->gameObject().AddComponent<Text>()->text = "Hi";
    // Inside both the panel and the label, and the label is the later sibling, so the panel can
    // only be hit because the label's text is not a raycast target.
    const glm::vec2 p{200, 200};
    GameObject* areaObject = &area->gameObject();
    EXPECT_EQ(ui->HitTest(p), panel) << "a label lets touches through by default";

    const struct {
        const char* name;
        std::function<void()> change, undo;
    } cases[] = {
        {"zero scale",
         [&] {
             panel->transform().SetLocalScale({0, 0, 0});
         },
         [&] {
             panel->transform().SetLocalScale({1, 1, 1});
         }},
        {"inactive", [&] { panel->SetActive(false); }, [&] { panel->SetActive(true); }},
        {"image disabled", [&] { panel->GetComponent<Image>()->SetEnabled(false); },
         [&] { panel->GetComponent<Image>()->SetEnabled(true); }},
        {"not a raycast target", [&] { panel->GetComponent<Image>()->raycastTarget = false; },
         [&] { panel->GetComponent<Image>()->raycastTarget = true; }},
        {"canvas inactive", [&] { canvas->SetActive(false); }, [&] { canvas->SetActive(true); }},
    };
    for (const auto& c : cases) {
        c.change();
        // The area is a child of the same canvas, so hiding the canvas leaves nothing to hit; in
        // the other cases the touch falls through to the area.
        GameObject* expected = c.name == std::string("canvas inactive") ? nullptr : areaObject;
        EXPECT_EQ(ui->HitTest(p), expected) << c.name;
        c.undo();
        EXPECT_EQ(ui->HitTest(p), panel) << c.name << " undone";
    }
    label->GetComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(ui->HitTest(p), label);
}

TEST_F(UISystemTest, ButtonAboveTheTouchAreaTakesTheTouch) {
    int clicks = 0;
    std::vector<std::string> presses;
    // The sink captures a local by reference, so it must be removed before the test returns; it is
    // dropped right after the tap.
    Trace::SetSink([&](std::string_view kind, std::string_view name, const nlohmann::json& values) {
        if (kind == "press") presses.push_back(std::string(name) + ":" + values.dump());
    });
    MakeButton("Upgrade", canvas, {100, 100, 200, 100}, &clicks);
    Tap({150, 150});
    Trace::SetSink(nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(area->downs.empty());
    EXPECT_TRUE(area->ups.empty());
    EXPECT_EQ(presses, std::vector<std::string>{"Upgrade:[\"Upgrade\"]"});

    Tap({500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(area->downs.size(), 1u);
}

TEST_F(UISystemTest, ButtonThatIsHiddenCoveredOrNotInteractableDoesNotFire) {
    int clicks = 0;
    Button* button = MakeButton("Buy", canvas, {100, 100, 200, 100}, &clicks);
    GameObject* object = &button->gameObject();
    const struct {
        const char* name;
        std::function<void()> change, undo;
        // True when the change takes the button out of the way, so that the tap reaches the area;
        // false when the cover or the disabled button itself still takes it.
        bool areaGetsTouch;
    } cases[] = {
        {"hidden", [&] { object->SetActive(false); }, [&] { object->SetActive(true); }, true},
        {"zero scale",
         [&] {
             object->transform().SetLocalScale({0, 0, 0});
         },
         [&] {
             object->transform().SetLocalScale({1, 1, 1});
         },
         true},
        // Scaled by a tweened parent panel rather than itself.
        {"parent zero scale",
         [&] {
             GameObject* panel = world->CreateObject("Panel", canvas);
             Place(panel, {0, 0, 1080, 1920});
             object->SetParent(panel, false);
             panel->transform().SetLocalScale({0, 0, 0});
         },
         [&] {
             // The panel is found through the button, since the pointer in the change step was
             // local. The button moves out before the panel is destroyed, or it would go with it.
             GameObject* panel = object->parent();
             object->SetParent(canvas, false);
             world->Destroy(panel);
         },
         true},
        {"covered",
         [&] {
             MakeImage("Cover", canvas, {0, 0, 1080, 1920})->GetComponent<Image>()->color.a = 0.f;
         },
         [&] { world->Destroy(world->FindObjectByName("Cover")); }, false},
        // A disabled control still covers what lies beneath it.
        {"not interactable", [&] { button->interactable = false; }, [&] { button->interactable = true; },
         false},
    };
    for (const auto& c : cases) {
        c.change();
        const size_t before = area->downs.size();
        Tap({150, 150});
        EXPECT_EQ(clicks, 0) << c.name;
        EXPECT_EQ(area->downs.size() - before, c.areaGetsTouch ? 1u : 0u) << c.name;
        c.undo();
        // Lets the destroyed panel or cover go before the next case taps.
        world->Frame(1.f / 60.f);
    }
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UISystemTest, ButtonFiresOnlyWhenReleasedOverItWhileInteractable) {
    int clicks = 0;
    Button* button = MakeButton("Buy", canvas, {100, 100, 200, 100}, &clicks);
    MakeImage("Icon", &button->gameObject(), {10, 10, 50, 50});

    ui->PointerDown(0, {150, 150});
    EXPECT_TRUE(button->held());
    // Moving off does not end the press: the up still comes to the button, which clears held() but
    // fires nothing, because the release point is elsewhere.
    ui->PointerMove(0, {600, 600});
    ui->PointerUp(0, {600, 600});
    EXPECT_EQ(clicks, 0) << "released off the button";
    EXPECT_FALSE(button->held());

    // Leaving and coming back still counts as a click, since the place of the release decides. The
    // icon covers 110 to 160 on both axes, so the release hits the icon, whose parent is the
    // button.
    ui->PointerDown(0, {150, 150});
    ui->PointerMove(0, {600, 600});
    ui->PointerUp(0, {120, 120});  // back over it, on its icon
    EXPECT_EQ(clicks, 1) << "released over a child of the button";

    ui->PointerDown(0, {150, 150});
    button->interactable = false;
    ui->PointerUp(0, {150, 150});
    EXPECT_EQ(clicks, 1) << "made non-interactable while held";

    button->interactable = true;
    ui->PointerDown(0, {500, 500});  // down on the area, up over the button
    ui->PointerUp(0, {150, 150});
    EXPECT_EQ(clicks, 1);
    // Press() fires without a pointer and returns whether it did; this is the second click, after
    // the one released on the icon.
    EXPECT_TRUE(button->Press());
    button->interactable = false;
    EXPECT_FALSE(button->Press()) << "Press from code obeys interactable too";
    EXPECT_EQ(clicks, 2);
}

TEST_F(UISystemTest, EachFingerDeliversOneDownAndItsDragsAndUpGoWhereTheDownWent) {
    GameObject* other = MakeImage("Other", canvas, {600, 0, 480, 400});
    auto* otherArea = other->AddComponent<TouchArea>();

    ui->PointerDown(3, {100, 1000});
    ui->PointerDown(7, {200, 1200});
    ASSERT_EQ(area->downs.size(), 2u);
    EXPECT_EQ(area->downs[0].pointerId, 3);
    EXPECT_EQ(area->downs[1].pointerId, 7);
    EXPECT_EQ(area->downs[1].position, glm::vec2(200, 1200));
    EXPECT_EQ(area->downs[1].pressed, &area->gameObject());

    // Each delta runs from that finger's last position, not from its down: the drag is 700 - 100,
    // 100 - 1000, and the up at 710, 110 adds only 10, 10.
    ui->PointerMove(3, {700, 100});  // over the other element now
    ui->PointerMove(3, {700, 100});  // no motion, no drag
    ui->PointerUp(3, {710, 110});
    ASSERT_EQ(area->drags.size(), 1u);
    EXPECT_EQ(area->drags[0].delta, glm::vec2(600, -900));
    ASSERT_EQ(area->ups.size(), 1u);
    EXPECT_EQ(area->ups[0].pointerId, 3);
    EXPECT_EQ(area->ups[0].delta, glm::vec2(10, 10));
    EXPECT_TRUE(otherArea->downs.empty() && otherArea->drags.empty() && otherArea->ups.empty());

    ui->PointerUp(3, {0, 0});     // already up
    ui->PointerMove(42, {0, 0});  // never down
    EXPECT_EQ(area->ups.size(), 1u);
    // The forced up reports the finger's last known position, 200, 1200, and not the new one; then
    // the new down is recorded, which makes three.
    ui->PointerDown(7, {300, 1300});  // a down without its up: the old press ends first
    ASSERT_EQ(area->ups.size(), 2u);
    EXPECT_EQ(area->ups[1].position, glm::vec2(200, 1200));
    EXPECT_EQ(area->downs.size(), 3u);
    ui->PointerUp(7, {300, 1300});
    EXPECT_EQ(area->ups.size(), 3u);
}

TEST_F(UISystemTest, EventsGoToTheNearestAncestorWithAHandler) {
    GameObject* icon = MakeImage("Icon", &area->gameObject(), {0, 0, 100, 100});
    GameObject* deeper = MakeImage("Deeper", icon, {0, 0, 50, 50});
    auto* iconArea = icon->AddComponent<TouchArea>();
    EXPECT_EQ(ui->HitTest({10, 10}), deeper);
    ui->PointerDown(0, {10, 10});
    ui->PointerUp(0, {10, 10});
    EXPECT_EQ(iconArea->downs.size(), 1u);
    EXPECT_EQ(iconArea->ups.size(), 1u);
    EXPECT_TRUE(area->downs.empty()) << "only the nearest handler gets it";

    iconArea->SetEnabled(false);  // disabled handlers are skipped
    ui->PointerDown(0, {10, 10});
    EXPECT_EQ(area->downs.size(), 1u);
    // The pressed field names the object whose handler took the event, not the one that was hit.
    EXPECT_EQ(area->downs[0].pressed, &area->gameObject());
}

TEST_F(UISystemTest, TargetDestroyedWhileHeldGetsNothingMore) {
    // Destroys the target from within its own down event, so the finger is still held when its
    // target goes, and the later move and up find no receiver.
    area->onDown = [this] { world->Destroy(&area->gameObject()); };
    ui->PointerDown(0, {10, 10});
    world->Frame(1.f / 60.f);
    EXPECT_EQ(world->FindObjectByName("Area"), nullptr);
    ui->PointerMove(0, {20, 20});
    ui->PointerUp(0, {20, 20});
    EXPECT_FALSE(ui->PrimaryPointerHeld());
}

TEST_F(UISystemTest, HandlerThatThrowsIsLoggedAndTheNextFingerStillWorks) {
    area->onDown = [] { throw std::runtime_error("broken handler"); };
    std::vector<std::string> errors;
    LogSink previous = SetLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    ui->PointerDown(0, {10, 10});
    // Put back before the assertions: ASSERT_EQ can leave the test early, and the sink refers to
    // the local errors list.
    SetLogSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken handler"), std::string::npos);
    area->onDown = nullptr;
    ui->PointerUp(0, {10, 10});
    ui->PointerDown(1, {10, 10});
    // The throwing down was recorded before the throw, so it counts here with finger 1's. The up
    // arrived too, so the failed handler did not lose finger 0's press.
    EXPECT_EQ(area->downs.size(), 2u);
    EXPECT_EQ(area->ups.size(), 1u);
}

TEST_F(UISystemTest, PrimaryPointerIsTheFirstFingerDown) {
    EXPECT_FALSE(ui->PointerPressedThisFrame());
    ui->PointerDown(1, {10, 20});
    ui->PointerDown(2, {500, 600});  // a second finger is not primary
    EXPECT_TRUE(ui->PointerPressedThisFrame());
    EXPECT_TRUE(ui->PrimaryPointerHeld());
    EXPECT_EQ(ui->PrimaryPointerPosition(), glm::vec2(10, 20));
    ui->PointerMove(2, {700, 700});
    ui->PointerMove(1, {30, 40});
    EXPECT_EQ(ui->PrimaryPointerPosition(), glm::vec2(30, 40));

    // The pressed flag lasts for the frame of the down, while the held state goes on until the up.
    world->Frame(1.f / 60.f);
    EXPECT_FALSE(ui->PointerPressedThisFrame());
    ui->PointerUp(1, {35, 45});
    EXPECT_FALSE(ui->PrimaryPointerHeld()) << "finger 2 does not take over";
    EXPECT_EQ(ui->PrimaryPointerPosition(), glm::vec2(35, 45));
    // A finger becomes primary only if no other is down. Finger 2 still is, so finger 3 is passed
    // over; once both are up, finger 4 qualifies.
    ui->PointerDown(3, {0, 0});
    EXPECT_FALSE(ui->PointerPressedThisFrame()) << "finger 2 is still down";
    ui->PointerUp(2, {0, 0});
    ui->PointerUp(3, {0, 0});
    ui->PointerDown(4, {1, 1});
    EXPECT_TRUE(ui->PointerPressedThisFrame());
}

TEST_F(UISystemTest, ElementCenterFindsTheTopMostActiveElementOfThatName) {
    MakeImage("Claim", canvas, {0, 0, 100, 100});
    // Same name, later sibling, so it wins until it is hidden; the lookup then falls back to the
    // lower one, whose centre is 50, 50.
    GameObject* upper = MakeImage("Claim", canvas, {200, 200, 100, 100});
    EXPECT_EQ(ui->ElementCenter("Claim"), glm::vec2(250, 250));
    upper->SetActive(false);
    EXPECT_EQ(ui->ElementCenter("Claim"), glm::vec2(50, 50));
    EXPECT_EQ(ui->ElementCenter("Nothing"), std::nullopt);
}

TEST_F(UISystemTest, DrawListIsInDrawOrderWithButtonStateTintAndShine) {
    int clicks = 0;
    Button* button = MakeButton("Buy", canvas, {100, 100, 200, 100}, &clicks);
    auto* image = button->gameObject().GetComponent<Image>();
    image->color = {1, 0.5f, 1, 1};
    image->sprite = "rounded";
    image->cornerRadius = 24;
    auto* label = button->gameObject().AddComponent<Text>();
    label->text = "BUY";
    label->alignment = Text::kRight;
    GameObject* bar = MakeImage("Bar", canvas, {0, 0, 300, 20});
    auto* fill = bar->GetComponent<Image>();
    fill->fillMethod = Image::kFillHorizontal;
    fill->fillAmount = 1.5f;
    bar->AddComponent<ShineEffect>();
    MakeImage("Gone", canvas, {0, 0, 300, 20})->transform().SetLocalScale({0, 0, 0});

    std::vector<UiDrawItem> items;
    // The button gives two items, its image and then the text on the same object, and the bar
    // follows as the later sibling, at index 2.
    ui->CollectDraw(items);
    ASSERT_EQ(items.size(), 3u) << "the invisible touch area and the zero-scaled image are left out";
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Rect);
    EXPECT_EQ(items[0].rect, glm::vec4(100, 100, 200, 100));
    EXPECT_EQ(items[0].color, glm::vec4(1, 0.5f, 1, 1));
    EXPECT_EQ(items[0].sprite, "rounded");
    EXPECT_EQ(items[0].cornerRadius, 24.f);
    EXPECT_FALSE(items[0].shine);
    EXPECT_TRUE(items[0].button);
    EXPECT_FALSE(items[0].pressed);
    EXPECT_FALSE(items[2].button) << "a plain image";
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "BUY");
    EXPECT_EQ(items[1].alignment, Text::kRight);
    EXPECT_EQ(items[2].fillAmount, 1.f);
    EXPECT_EQ(items[2].fillMethod, Image::kFillHorizontal);
    EXPECT_TRUE(items[2].shine);

    // Runs a step, collects a fresh list and returns the button image's colour. The list stays in
    // items, so the checks after each call read the flags of the same state.
    const auto tintAfter = [&](std::function<void()> step) {
        step();
        items.clear();
        ui->CollectDraw(items);
        return items[0].color;
    };
    EXPECT_EQ(tintAfter([&] {
                  ui->PointerDown(0, {150, 150});
              }),
              glm::vec4(1, 0.5f, 1, 1) * button->colors.pressed);
    EXPECT_TRUE(items[0].pressed);
    EXPECT_EQ(tintAfter([&] { ui->PointerUp(0, {150, 150}); }), glm::vec4(1, 0.5f, 1, 1));
    EXPECT_FALSE(items[0].pressed);
    EXPECT_EQ(tintAfter([&] { button->interactable = false; }),
              glm::vec4(1, 0.5f, 1, 1) * button->colors.disabled);
    EXPECT_FALSE(items[0].button) << "a button that cannot be pressed lies flat";
    // The button is still not interactable from the step before, so its colour keeps the disabled
    // tint, whose alpha is 0.5.
    EXPECT_EQ(tintAfter([&] { bar->GetComponent<ShineEffect>()->SetEnabled(false); }).a,
              image->color.a * 0.5f);
    EXPECT_FALSE(items[2].shine);
}

}  // namespace
