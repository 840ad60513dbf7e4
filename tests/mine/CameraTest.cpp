// Camera modes: the mode table of the view events and the camera button, the 0.1 s switch of the active
// camera, the mine camera's offsets per pen group and its follow target, and the shake.
#include "game/core/EventManager.h"
#include "game/mine/CamRigControl.h"
#include "game/mine/CamRigShake.h"
#include "game/mine/CameraManager.h"
#include "game/mine/TPSCam.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/mine/MineTestWorld.h"

using namespace deepnib;
using namespace kit;

namespace mine_test {
namespace {

// Opens a small mine scene with a building and a camera button added. Each test calls OpenMini
// first, since cameras is null until then.
class CameraTest : public MineTestWorld {
  protected:
    void OpenMini(const std::string& scene = "MiniMine", int pens = 1) {
        nlohmann::json objects = MiniMine(pens);
        objects.push_back({{"name", "Building"}});
        // The button names itself as IconImage, so TPSCam changes the Image on its own object. The
        // label is a child carrying the Text, and iconList holds the top icon first and the TPS
        // icon second.
        objects.push_back({{"name", "TpsButton"},
                           {"components",
                            {{{"type", "Image"}},
                             {{"type", "TPSCam"}, {"IconImage", "TpsButton"}, {"iconList", {"top", "tps"}}}}},
                           {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}});
        OpenObjects(scene, objects);
        // Fetched after the scene is opened, so the pointer belongs to the manager of this scene
        // and is renewed each time a test opens another.
        cameras = CameraManager::Instance();
    }
    dn::GameObject* Camera(const char* name) const { return Named(name); }
    // Finds the camera component by the name of its game object and gives null when no virtual
    // camera has that name.
    dn::VirtualCamera* Virtual(const char* name) const {
        for (dn::VirtualCamera* c : world->FindAllOfType<dn::VirtualCamera>())
            if (c->gameObject().name() == name) return c;
        return nullptr;
    }
    CameraManager* cameras = nullptr;
};

TEST_F(CameraTest, ViewEventsAndTheCameraButtonFollowTheModeTable) {
    OpenMini();
    auto* tps = world->FindObjectByName("TpsButton")->GetComponent<TPSCam>();
    dn::GameObject* building = world->FindObjectByName("Building");
    struct Step {
        const char* name;
        std::function<void()> act;
        CMCam mode;
    };
    // The steps form one sequence, each starting from the mode the previous one left, so they
    // cannot be reordered freely. Leaving the building gives CMCity although the mode before
    // entering was CMCityTPS: the earlier view is not restored.
    const Step steps[] = {
        {"button in the mine", [&] { tps->CameraChangeButton(); }, CMCam::CMMining},
        {"city view", [] { EventManager::Broadcast(GameEvent::OnCityView); }, CMCam::CMCity},
        {"button", [&] { tps->CameraChangeButton(); }, CMCam::CMCityTPS},
        {"right building",
         [&] { EventManager::Broadcast(GameEvent::OnBuildingEnter, "RightSide", building); },
         CMCam::CMPurchaseRight},
        {"button in a purchase view", [&] { tps->CameraChangeButton(); }, CMCam::CMPurchaseRight},
        {"unknown side", [&] { EventManager::Broadcast(GameEvent::OnBuildingEnter, "Upside", building); },
         CMCam::CMPurchaseRight},
        {"leaving returns to the top view", [] { EventManager::Broadcast(GameEvent::OnBuildingExit); },
         CMCam::CMCity},
        {"left building", [&] { EventManager::Broadcast(GameEvent::OnBuildingEnter, "LeftSide", building); },
         CMCam::CMPurchaseLeft},
        {"mine view", [] { EventManager::Broadcast(GameEvent::OnMineView); }, CMCam::CMMining},
    };
    for (const Step& step : steps) {
        step.act();
        // No frame runs between the action and this check, so the mode itself changes at once;
        // only the switch of the active camera waits for a tick.
        EXPECT_EQ(cameras->cMCamEnum, step.mode) << step.name;
    }
    // CMCity is reached twice in the table but the event is counted once, so leaving a building
    // sets the mode without raising OnCityView.
    EXPECT_EQ(Events("OnCityView"), 1);
}

TEST_F(CameraTest, TheCameraButtonLabelAndIconFollowTheMode) {
    OpenMini();
    auto* tps = world->FindObjectByName("TpsButton")->GetComponent<TPSCam>();
    auto* icon = world->FindObjectByName("TpsButton")->GetComponent<dn::Image>();
    auto* label = world->FindObjectByName("Label")->GetComponent<dn::Text>();
    tps->CamCheck();
    EXPECT_EQ(label->text, "TPS") << "every mode but the top view reads TPS";
    // Writes the mode directly, without an event, so the label and icon can only change through
    // the CamCheck that follows.
    cameras->cMCamEnum = CMCam::CMCity;
    tps->CamCheck();
    EXPECT_EQ(label->text, "TOP");
    EXPECT_EQ(icon->sprite, "top");
    tps->CameraChangeButton();
    tps->CamCheck();
    EXPECT_EQ(label->text, "TPS");
    EXPECT_EQ(icon->sprite, "tps");
}

TEST_F(CameraTest, TheActiveCameraChangesAtTheNextTenthOfASecond) {
    OpenMini();
    // With a tick every 0.1 s, 0.15 s ends midway between two ticks. The next 0.1 s then covers
    // exactly one, and neither check sits on a tick where rounding could decide it.
    Seconds(0.15f);
    EXPECT_TRUE(Camera("CMMining")->activeSelf());
    EXPECT_FALSE(Camera("CMCity")->activeSelf());
    EventManager::Broadcast(GameEvent::OnCityView);
    EXPECT_TRUE(Camera("CMMining")->activeSelf()) << "not before the tick";
    Seconds(0.1f);
    EXPECT_FALSE(Camera("CMMining")->activeSelf());
    EXPECT_TRUE(Camera("CMCity")->activeSelf());
    int active = 0;
    for (const char* name : {"CMMining", "CMCity", "CMPurchaseRight", "CMPurchaseLeft", "CMCityTPS"})
        active += Camera(name)->activeSelf();
    // Each activeSelf adds 0 or 1, so the sum shows that exactly one of the five cameras is on.
    EXPECT_EQ(active, 1);
    cameras->cMCamEnum = CMCam(7);
    Seconds(0.1f);
    EXPECT_TRUE(Camera("CMCity")->activeSelf()) << "an unknown mode leaves the cameras as they are";
}

TEST_F(CameraTest, PurchaseCamerasFollowTheBuildingFromTheSecondCityOn) {
    struct Case {
        const char* scene;
        bool follows;
    };
    for (const Case c : {Case{"LevelUpdate1", false}, Case{"LevelUpdate2", true}}) {
        SCOPED_TRACE(c.scene);
        OpenMini(c.scene);
        // Looked up again after each opening, since the scene is rebuilt for every row and an
        // earlier pointer would refer to the previous one.
        dn::GameObject* building = world->FindObjectByName("Building");
        EventManager::Broadcast(GameEvent::OnBuildingEnter, "LeftSide", building);
        EXPECT_EQ(Virtual("CMPurchaseLeft")->follow.Get() == building, c.follows);
        // Only the camera of the side that was entered gets a target; the opposite one stays
        // without.
        EXPECT_EQ(Virtual("CMPurchaseRight")->follow.Get(), nullptr);
    }
}

TEST_F(CameraTest, TheMineCameraUsesItsPenGroupsOffsetsAndFollowsThePen) {
    OpenMini("MiniMine", 20);
    dn::VirtualCamera* mine = Virtual("CMMining");
    struct Case {
        int penIndex;
        float y, z;
    };
    // Pens are grouped in fives, and index / 5 gives the group g, with y = g + 1 and z = -7 - 2g.
    // Pen 19 is in group 3, so y is 4 and z is -13. The pairs 4 and 5, and 9 and 10, sit on either
    // side of a group edge.
    const Case cases[] = {{0, 1, -7}, {4, 1, -7}, {5, 2, -9}, {9, 2, -9}, {10, 3, -11}, {19, 4, -13}};
    for (const Case& c : cases) {
        Data().SetPenIndex(c.penIndex);
        // Setting the index alone is not what the test relies on: this call passes the new pen on,
        // and offsets and target are right without a frame in between.
        Run().CurrentPenUpdate();
        EXPECT_EQ(mine->followOffset.y, c.y) << c.penIndex;
        EXPECT_EQ(mine->followOffset.z, c.z) << c.penIndex;
        EXPECT_EQ(mine->follow.Get(), Run().allPens[size_t(c.penIndex)].Get());
    }
}

TEST_F(CameraTest, OffsetIndexIsCappedAtFour) {
    OpenMini();
    auto* control = Camera("CMMining")->GetComponent<CamRigControl>();
    struct Case {
        int written, read;
    };
    // Only the upper end is limited: 7 is read back as 4, while -1 comes back unchanged.
    for (const Case c : {Case{7, 4}, Case{4, 4}, Case{2, 2}, Case{-1, -1}}) {
        control->SetOffsetIndex(c.written);
        EXPECT_EQ(control->OffsetIndex(), c.read);
    }
}

TEST_F(CameraTest, AShakeSetsTheGainForItsTimeAndANewShakeReplacesIt) {
    OpenMini();
    CamRigShake* shake = CamRigShake::Instance();
    auto* noise = Camera("CMMining")->GetComponent<dn::CameraNoise>();
    shake->ShakeCamera(0.4f, 0.4f);
    EXPECT_EQ(noise->amplitudeGain, 0.4f);
    Seconds(0.3f);
    // Starts 0.3 s into a shake of 0.4 s. The new one takes over both the gain and the time, so it
    // ends at 0.5 s.
    shake->ShakeCamera(0.7f, 0.2f);
    EXPECT_EQ(noise->amplitudeGain, 0.7f);
    // Now at 0.45 s, past the 0.4 s end of the first shake. A gain still at 0.7 shows that the old
    // timer no longer resets it; the next 0.1 s passes the new end and brings it to 0.
    Seconds(0.15f);
    EXPECT_EQ(noise->amplitudeGain, 0.7f);
    Seconds(0.1f);
    EXPECT_EQ(noise->amplitudeGain, 0.f);
    shake->ShakeCamera(0.5f, 0.f);
    Seconds(1.f);
    EXPECT_EQ(noise->amplitudeGain, 0.5f) << "a shake of time 0 is never reset";
}

}  // namespace
}  // namespace mine_test
