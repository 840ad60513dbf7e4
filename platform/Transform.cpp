#include "platform/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace dn {

void Transform::MarkDirty() {
    ++version_;
    MarkWorldStale();
}

// A stale transform's whole subtree is stale already, and each of its tracked objects is still in the move
// queues of its watchers: reading any descendant's world matrix would have refreshed this one, and a queue
// refreshes what it hands out. So a walk stops at the first stale child, and a moving object with many idle children
// (the digger's pens) walks them once per read of their positions, not once per change.
void Transform::MarkWorldStale() {
    dirty_ = true;
    if (owner_.trackMoves_) owner_.world().QueueMoved(&owner_);
    for (Handle h : owner_.children_)
        if (auto* child = owner_.world().ResolveObject(h); child && !child->transform_.dirty_)
            child->transform_.MarkWorldStale();
}

// Setting a value a transform already has changes nothing, so it marks nothing: objects set in place every
// frame (a label beside the resting pen, a camera holding still) cost their subtrees no walk.
void Transform::SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
    const glm::quat q = glm::normalize(r);
    if (q == localRotation_) return;
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(glm::quat(glm::radians(degrees)));
}

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation: with scale 2, a quarter turn about
        // z and position (5,0,0), the point (1,0,0) ends at (5,2,0).
        glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.f), localScale_);
        GameObject* p = owner_.parent();
        world_ = p ? p->transform().localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}

glm::quat Transform::rotation() const {
    GameObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate under a rotated,
// unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    GameObject* p = owner_.parent();
    return p ? p->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    GameObject* parent = owner_.parent();
    SetLocalPosition(parent ? glm::vec3(parent->transform().worldToLocal() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& r) {
    GameObject* parent = owner_.parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    GameObject* parent = owner_.parent();
    SetPositionAndLocalRotation(p, parent ? glm::inverse(parent->transform().rotation()) * r : r);
}

void Transform::SetPositionAndLocalRotation(const glm::vec3& p, const glm::quat& localRotation) {
    GameObject* parent = owner_.parent();
    const glm::vec3 local = parent ? glm::vec3(parent->transform().worldToLocal() * glm::vec4(p, 1.f)) : p;
    const glm::quat q = glm::normalize(localRotation);
    if (local == localPosition_ && q == localRotation_) return;
    localPosition_ = local;
    localRotation_ = q;
    MarkDirty();
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.f));
}

}  // namespace dn
