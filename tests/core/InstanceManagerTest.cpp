/*
 * Checks the cached lookup of a scene's one component of a class: Instance searches the world for
 * an active one, keeps what it finds, and searches again once that one is gone. The cache outlives
 * a single world, so the fixture clears it for both test classes before each test. Spawn supplies
 * the components, on active or inactive objects.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/InstanceManager.h"

namespace {

// Two classes with nothing in them, because the cache is kept per template argument.
class Controller : public dn::InstanceManager<Controller> {};
class Camera : public dn::InstanceManager<Camera> {};

class InstanceTest : public coretest::WorldTest {
  protected:
    InstanceTest() {
        Controller::ResetInstance();
        Camera::ResetInstance();
    }
    template <class T>
    T* Spawn(const char* name, bool active = true) {
        dn::GameObject* o = world().CreateObject(name);
        T* t = o->AddComponent<T>();
        // Switched off only after the component is on it, so a hidden one does exist in the world.
        o->SetActive(active);
        return t;
    }
};

TEST_F(InstanceTest, FindsTheScenesOneAndNeverCreatesOne) {
    EXPECT_EQ(Controller::Instance(), nullptr);
    EXPECT_TRUE(world().FindAllOfType<Controller>().empty()) << "nothing is created";
    Controller* c = Spawn<Controller>("GameManager");
    EXPECT_EQ(Controller::Instance(), c) << "an empty result is not cached";
}

TEST_F(InstanceTest, LaterCallsReturnTheCachedOneWithoutSearching) {
    Controller* first = Spawn<Controller>("First");
    Controller* second = Spawn<Controller>("Second");
    // This call fills the cache. Without it the lookup further down would search and find second.
    ASSERT_EQ(Controller::Instance(), first);
    // A search would now find the second one; the cache still holds the first.
    first->gameObject().SetActive(false);
    EXPECT_EQ(Controller::Instance(), first);
    EXPECT_EQ(world().FindObjectOfType<Controller>(), second);
}

TEST_F(InstanceTest, FindsAgainAfterItsObjectWasDestroyed) {
    Controller* first = Spawn<Controller>("First");
    ASSERT_EQ(Controller::Instance(), first);
    Controller* second = Spawn<Controller>("Second");
    world().Destroy(&first->gameObject());
    world().Frame(1.f / 60);
    // The cached one is gone, so the call has to search again and finds the one left.
    EXPECT_EQ(Controller::Instance(), second);
}

TEST_F(InstanceTest, IgnoresInactiveObjects) {
    Controller* hidden = Spawn<Controller>("Hidden", false);
    EXPECT_EQ(Controller::Instance(), nullptr);
    hidden->gameObject().SetActive(true);
    // The earlier null was not remembered, so switching the object on is enough.
    EXPECT_EQ(Controller::Instance(), hidden);
}

TEST_F(InstanceTest, EachClassHasItsOwnCache) {
    Controller* c = Spawn<Controller>("GameManager");
    Camera* cam = Spawn<Camera>("CameraManager");
    EXPECT_EQ(Controller::Instance(), c);
    EXPECT_EQ(Camera::Instance(), cam);
}

TEST_F(InstanceTest, AWorldChangeNeverHandsBackTheOldOne) {
    ASSERT_NE(Spawn<Controller>("Old"), nullptr);
    ASSERT_NE(Controller::Instance(), nullptr);
    // A new World reuses slot numbers; the cached handle must not resolve in it.
    world_.reset();
    // The old World is ended first; assigning alone would build the new one while the old still
    // lived.
    world_ = std::make_unique<dn::World>(dn::WorldOptions{DEEPNIB_CONTENT_DIR, data_.path(), 7, false});
    dn::GameObject* filler = world().CreateObject("Filler");
    // Fills early slots with another class, so a handle matched by slot number alone could hand
    // back the wrong component.
    filler->AddComponent<Camera>();
    EXPECT_EQ(Controller::Instance(), nullptr);
    Controller* fresh = Spawn<Controller>("New");
    EXPECT_EQ(Controller::Instance(), fresh);
}

}  // namespace
