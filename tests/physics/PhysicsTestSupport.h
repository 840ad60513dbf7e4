/*
 * Builds rotations, poses, shapes and collider descriptions in one call each, so that a test reads
 * as a list of shapes and what should happen to them. A description goes to
 * PhysicsWorld::AddCollider, and StepOnce then runs the world and collects its events. Only
 * WarningCapture touches shared state: it replaces the log sink while it lives and puts the former
 * one back at its end, so nested captures must end in reverse order.
 */
#pragma once
// Small builders shared by the physics tests.

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace dn::test {

// The axis must have length one, as glm::angleAxis does not normalise it.
inline glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
inline Pose At(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
               glm::vec3 scale = glm::vec3(1)) {
    return Pose{position, rotation, scale};
}

// The box takes half extents, so 0.5 gives sides of length 1.
inline ShapeDesc UnitBox() {
    return ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f));
}

inline ColliderDesc Collider(ShapeDesc shape, Pose pose, uint64_t user, Motion motion = Motion::Static) {
    ColliderDesc desc;
    desc.shape = shape;
    desc.pose = pose;
    desc.user = user;
    desc.motion = motion;
    return desc;
}

// Runs one step and keeps a copy of its events.
inline std::vector<TriggerEvent> StepOnce(PhysicsWorld& world, float dt = 0.02f) {
    std::vector<TriggerEvent> events;
    world.Step(dt, [&](const TriggerEvent& e) { events.push_back(e); });
    return events;
}

// Captures warnings for as long as it lives.
class WarningCapture {
  public:
    WarningCapture() {
        previous_ = SetLogSink([this](LogLevel level, const std::string& line) {
            if (level != LogLevel::Info) lines.push_back(line);
        });
    }
    ~WarningCapture() { SetLogSink(std::move(previous_)); }
    // The sink holds this object's address, so a copy would not receive the lines and would
    // restore the former sink a second time.
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    std::vector<std::string> lines;

  private:
    LogSink previous_;
};

}  // namespace dn::test
