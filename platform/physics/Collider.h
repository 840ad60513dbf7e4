#pragma once
// Trigger volumes on scene objects. While enabled on an active object a collider is registered with the
// World's PhysicsSystem (removed again, silently, when disabled or destroyed); the system mirrors the
// object's pose into it whenever the transform changes, so a collider that never moves costs nothing per
// step. Trigger contacts go to every component of both objects (see PhysicsSystem.h).
//
// Its fields are read when it is enabled: to change a live collider's shape, disable it, change, enable.
//
// A collider belongs to the Rigidbody on its own object or, failing that, on its nearest ancestor; such a
// collider moves with the body and its contacts also reach the body's object, so a body can carry
// several trigger volumes on child objects.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace dn {

class Rigidbody;

class Collider : public Component {
  public:
    // A pair in which neither collider is a trigger gets no events: solid contacts are not simulated.
    bool isTrigger = true;
    glm::vec3 center{0.f};  // in the object's own frame
    // Moves every frame (the digger): tested against the other colliders in each step. Colliders that
    // belong to a Rigidbody are always treated as dynamic; all others only ever wait to be touched.
    bool dynamic = false;

    // The shape in the object's own frame, before its pose applies.
    virtual ShapeDesc Shape() const = 0;

    ColliderId id() const { return id_; }  // null while not registered
    Rigidbody* attachedRigidbody() const;  // the body it belongs to, or nullptr
    GameObject* bodyObject() const;        // the body's object, or nullptr

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    ColliderId id_;
    Ref<Rigidbody> body_;
};

}  // namespace dn
