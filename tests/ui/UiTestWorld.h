/*
 * Builds a fresh World over a temporary folder for a test and registers a UISystem with it. The
 * helpers create canvases, images and buttons as objects of that World, while Tap feeds the
 * UISystem directly. A fixture that overrides SetUp or TearDown has to call the ones here, SetUp
 * first and TearDown last, because the helpers rely on both objects.
 */
#pragma once
// A fresh World with a UI system and helpers that build interface elements in code.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace dn::test {

class UiTestWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        world = std::make_unique<World>(WorldOptions{dir.string(), dir.string(), 1, false});
        ui = std::make_unique<UISystem>(*world);
        // The World gets a bare pointer and the fixture keeps ownership, which is why TearDown
        // destroys the World before the UISystem.
        world->AddSystem(ui.get());
    }
    void TearDown() override {
        world.reset();
        ui.reset();
    }

    GameObject* MakeCanvas(const std::string& name, int sortOrder = 0) {
        GameObject* o = world->CreateObject(name);
        o->AddComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    // An element at x, y of its parent's rect (top-left anchored and pivoted), w x h in size.
    RectTransform* Place(GameObject* o, glm::vec4 xywh) {
        auto* rt = o->GetComponent<RectTransform>();
        // An element that already has a RectTransform keeps it, so Place can also move it later.
        if (!rt) rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.f, 0.f};
        rt->anchoredPosition = {xywh.x, xywh.y};
        rt->sizeDelta = {xywh.z, xywh.w};
        return rt;
    }
    GameObject* MakeImage(const std::string& name, GameObject* parent, glm::vec4 xywh) {
        GameObject* o = world->CreateObject(name, parent);
        Place(o, xywh);
        o->AddComponent<Image>();
        return o;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, glm::vec4 xywh, int* clicks) {
        auto* b = MakeImage(name, parent, xywh)->AddComponent<Button>();
        // The listener holds the raw pointer, so the counter must outlive the button's last click.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    void Tap(glm::vec2 p, int id = 0) {
        ui->PointerDown(id, p);
        ui->PointerUp(id, p);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

    dn::test::TempDir folder_{"dn_ui"};
    // Initialised from folder_, which must stay declared above it.
    const std::filesystem::path dir{folder_.path()};
    std::unique_ptr<World> world;
    std::unique_ptr<UISystem> ui;
};

}  // namespace dn::test
