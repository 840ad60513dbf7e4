#pragma once
// Position, rotation and scale of a scene object relative to its parent, with world conversions.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dn {

class GameObject;

enum class Space { Self, World };

// The identity rotation: no turn at all.
inline const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;  // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World-space values; setters keep the parent where it is and solve for the local values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    // A world position and a local rotation at once, with one walk of the subtree for both.
    void SetPositionAndLocalRotation(const glm::vec3& p, const glm::quat& localRotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Turns by `degrees` about `axis`, given in the object's own frame (Self) or the world's.
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void Translate(const glm::vec3& delta, Space space = Space::Self);

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Bumped on every change of this transform's own position, rotation or scale (not an ancestor's), so
    // observers of its local values can tell they changed.
    uint32_t version() const { return version_; }
    void Prefetch() const {  // the cached world matrix and its dirty flag
        __builtin_prefetch(&world_);
        __builtin_prefetch(&dirty_);
    }

  private:
    friend class GameObject;
    friend class World;
    void MarkDirty();       // its own values changed
    void MarkWorldStale();  // its world matrix (and its subtree's) must be recomputed

    GameObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    mutable glm::mat4 world_{1.f};
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
};

}  // namespace dn
