/*
 * Builds tweens that read and write a scene object's transform, or values supplied by the caller,
 * and hands them to the TweenManager of the object's World. Most helpers take the same path: find
 * the manager, make a getter and setter around an ObjectRef, pass the options through Bind, then
 * call To, Punch or Jump. Bind supplies the lifetime check and the kill key, so a helper that
 * skipped it would leave its tween running after the object is gone. Nothing here advances a
 * tween; the closures run later, when the manager calls them.
 */
#include "platform/tween/Tweens.h"

#include <memory>
#include <utility>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/tween/TweenSystem.h"

namespace dn {

namespace {

// True while the object exists and neither it nor an ancestor is waiting to be destroyed at the end of
// the frame (Destroy marks only the object it was given). The walk up the ancestors is done again only
// once the World's tree has changed since the last one found the object alive.
class Lives {
  public:
    explicit Lives(GameObject& object) : ref_(&object) {}
    bool operator()() {
        const GameObject* object = ref_.Get();
        if (!object) return false;
        const uint64_t changes = object->world().treeChanges();
        // The shortcut relies on treeChanges moving whenever an object is reparented or marked for
        // destruction; otherwise a cached yes would outlast the object's life.
        if (changes == checkedAt_) return true;
        for (const GameObject* o = object; o; o = o->parent())
            if (o->destroyPending()) return false;
        // Only a live result is cached, so a pending object is walked again, and refused again, on
        // the next call.
        checkedAt_ = changes;
        return true;
    }

  private:
    ObjectRef ref_;
    // Starts at the largest count, which the tree is not expected to reach, so the first call does
    // the walk.
    uint64_t checkedAt_ = ~uint64_t(0);
};

// Ties the tween to the object: it dies once the object is gone or on its way out, before any setter or
// OnComplete could reach a dead object.
TweenOptions Bind(GameObject& object, TweenOptions options) {
    // Moved out before options.alive is overwritten below. The lambda is mutable because each
    // Lives call may update its cached count.
    auto userAlive = std::move(options.alive);
    if (userAlive)
        options.alive = [lives = Lives(object), userAlive = std::move(userAlive)]() mutable {
            // The object is tested first, so the caller's own check does not run once the object
            // is gone and may refer to it.
            return lives() && userAlive();
        };
    else
        options.alive = Lives(object);
    // A key chosen by the caller is kept. KillTweens(object) then no longer finds that tween,
    // though the lifetime check above still ends it.
    if (options.targetKey == 0) options.targetKey = object.handle().Key();
    return options;
}

// Getter and setter of one transform property, each checking the object still exists.
template <class T, class Get, class Set>
std::pair<Getter<T>, Setter<T>> Property(GameObject& object, Get get, Set set) {
    // Both closures hold a copy of this ref rather than the GameObject reference, which would
    // dangle if the object went away before the tween did.
    const ObjectRef ref(&object);
    return {[ref, get]() -> T {
                GameObject* o = ref.Get();
                return o ? get(o->transform()) : T{};
            },
            [ref, set](const T& v) {
                if (GameObject* o = ref.Get()) set(o->transform(), v);
            }};
}

auto Position(GameObject& o) {
    return Property<glm::vec3>(
        o, [](Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}
auto LocalPosition(GameObject& o) {
    return Property<glm::vec3>(
        o, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}
auto LocalScale(GameObject& o) {
    return Property<glm::vec3>(
        o, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}
auto Rotation(GameObject& o) {
    return Property<glm::quat>(
        o, [](Transform& t) { return t.rotation(); },
        [](Transform& t, const glm::quat& v) { t.SetRotation(v); });
}
auto LocalRotation(GameObject& o) {
    return Property<glm::quat>(
        o, [](Transform& t) { return t.localRotation(); },
        [](Transform& t, const glm::quat& v) { t.SetLocalRotation(v); });
}

glm::quat FromEuler(glm::vec3 degrees) {
    // Same order as Transform::SetLocalEulerAngles, so a rotation tween lands where the setter would.
    return glm::quat(glm::radians(degrees));
}

}  // namespace

TweenManager* TweenManagerOf(GameObject& object) {
    TweenSystem* system = object.world().GetSystem<TweenSystem>();
    // If execution goes on past the assertion, the null result makes the tween helpers return an
    // inactive id instead of using a missing manager.
    DN_ASSERT(system,
              "a tween of \"%s\" was asked for, but its World has no TweenSystem; add one with "
              "World::AddSystem",
              object.name().c_str());
    return system ? &system->manager() : nullptr;
}

namespace {

// A tween of one transform property of `object` to `end`, bound to the object's life.
template <class T, class PropertyOf>
TweenId PropertyTo(GameObject& object, PropertyOf property, T end, float duration, TweenOptions options) {
    TweenManager* m = TweenManagerOf(object);
    if (!m) return {};
    auto [get, set] = property(object);
    return m->To<T>(std::move(get), std::move(set), end, duration, Bind(object, std::move(options)));
}

}  // namespace

TweenId MoveTo(GameObject& object, glm::vec3 worldEnd, float duration, TweenOptions options) {
    return PropertyTo(object, Position, worldEnd, duration, std::move(options));
}

TweenId LocalMoveTo(GameObject& object, glm::vec3 localEnd, float duration, TweenOptions options) {
    return PropertyTo(object, LocalPosition, localEnd, duration, std::move(options));
}

TweenId ScaleTo(GameObject& object, glm::vec3 localScaleEnd, float duration, TweenOptions options) {
    return PropertyTo(object, LocalScale, localScaleEnd, duration, std::move(options));
}

TweenId RotateTo(GameObject& object, glm::quat worldEnd, float duration, TweenOptions options) {
    return PropertyTo(object, Rotation, worldEnd, duration, std::move(options));
}

TweenId RotateTo(GameObject& object, glm::vec3 worldEulerDegrees, float duration, TweenOptions options) {
    // Going through a quaternion drops whole turns: 370 degrees about one axis ends in the same
    // orientation as 10.
    return RotateTo(object, FromEuler(worldEulerDegrees), duration, std::move(options));
}

TweenId LocalRotateTo(GameObject& object, glm::quat localEnd, float duration, TweenOptions options) {
    return PropertyTo(object, LocalRotation, localEnd, duration, std::move(options));
}

TweenId LocalRotateTo(GameObject& object, glm::vec3 localEulerDegrees, float duration, TweenOptions options) {
    return LocalRotateTo(object, FromEuler(localEulerDegrees), duration, std::move(options));
}

TweenId LocalRotate(GameObject& object, glm::vec3 localEulerDegrees, float duration, RotateMode mode,
                    TweenOptions options) {
    if (mode == RotateMode::Fast)
        return LocalRotateTo(object, localEulerDegrees, duration, std::move(options));
    TweenManager* m = TweenManagerOf(object);
    if (!m) return {};
    const ObjectRef ref(&object);
    // Here the three angles are tweened as plain numbers, so whole turns survive: from 0 to 720 on
    // one axis passes through 360 and makes two turns, where Fast would find itself already at the
    // end.
    if (mode == RotateMode::FastBeyond360) {
        auto [get, set] = Property<glm::vec3>(
            object, [](Transform& t) { return t.localEulerAngles(); },
            [](Transform& t, const glm::vec3& v) { t.SetLocalEulerAngles(v); });
        return m->To<glm::vec3>(std::move(get), std::move(set), localEulerDegrees, duration,
                                Bind(object, std::move(options)));
    }
    // The angles turned so far travel from 0; each update turns the object by what they moved since the
    // last, so a pass of 360° is a whole turn and a restart (back to 0) turns it by a whole turn back.
    auto turned = std::make_shared<glm::vec3>(0.f);
    const bool local = mode == RotateMode::LocalAxisAdd;
    // Runs when the tween starts. It resets the running total, which is shared through a pointer
    // because the getter and setter are separate closures that must see the same value.
    Getter<glm::vec3> get = [turned] {
        *turned = glm::vec3(0.f);
        return glm::vec3(0.f);
    };
    Setter<glm::vec3> set = [ref, turned, local](const glm::vec3& angles) {
        GameObject* o = ref.Get();
        if (!o) return;
        // Only the difference is applied: with angles of 30 and then 45 on one axis, the object
        // turns by 30 and then by 15. Turns that other code makes in between are therefore kept.
        const glm::quat step = FromEuler(angles - *turned);
        *turned = angles;
        Transform& t = o->transform();
        // Multiplying the step on the right turns about the object's own axes, on the left about
        // the world's. Normalizing stops rounding errors from building up over many small
        // products.
        if (local)
            t.SetLocalRotation(glm::normalize(t.localRotation() * step));
        else
            t.SetRotation(glm::normalize(step * t.rotation()));
    };
    return m->To<glm::vec3>(std::move(get), std::move(set), localEulerDegrees, duration,
                            Bind(object, std::move(options)));
}

TweenId LocalMoveAxisTo(GameObject& object, int axis, float end, float duration, TweenOptions options) {
    TweenManager* m = TweenManagerOf(object);
    // The axis indexes a glm::vec3 in the closures below, so anything outside 0 to 2 yields an
    // inactive id before they are made.
    if (!m || axis < 0 || axis > 2) return {};
    auto [get, set] = Property<float>(
        object, [axis](Transform& t) { return t.localPosition()[axis]; },
        [axis](Transform& t, const float& v) {
            // Read afresh on each call; a position remembered from the start would undo what
            // another tween did to the other two axes, such as a y tween running beside this x
            // one.
            glm::vec3 p = t.localPosition();
            p[axis] = v;
            t.SetLocalPosition(p);
        });
    return m->To<float>(std::move(get), std::move(set), end, duration, Bind(object, std::move(options)));
}

TweenId PunchScale(GameObject& object, glm::vec3 punch, float duration, int vibrato, float elasticity,
                   TweenOptions options) {
    TweenManager* m = TweenManagerOf(object);
    if (!m) return {};
    auto [get, set] = LocalScale(object);
    // By the waypoint rule in TweenManager.h, a 0.5 second punch at vibrato 10 gets 5 waypoints,
    // and a 0.1 second one gets the minimum of 2.
    return m->Punch(std::move(get), std::move(set), punch, duration, Bind(object, std::move(options)),
                    vibrato, elasticity);
}

TweenId PunchPosition(GameObject& object, glm::vec3 punch, float duration, int vibrato, float elasticity,
                      TweenOptions options) {
    TweenManager* m = TweenManagerOf(object);
    if (!m) return {};
    auto [get, set] = LocalPosition(object);
    return m->Punch(std::move(get), std::move(set), punch, duration, Bind(object, std::move(options)),
                    vibrato, elasticity);
}

TweenId JumpTo(GameObject& object, glm::vec3 worldEnd, float power, int jumps, float duration,
               TweenOptions options) {
    TweenManager* m = TweenManagerOf(object);
    if (!m) return {};
    // World position, unlike the punches: the target stays fixed in the world even if the object's
    // parent moves during the jump.
    auto [get, set] = Position(object);
    return m->Jump(std::move(get), std::move(set), worldEnd, power, jumps, duration,
                   Bind(object, std::move(options)));
}

TweenId FloatTo(GameObject& owner, Getter<float> get, Setter<float> set, float end, float duration,
                TweenOptions options) {
    TweenManager* m = TweenManagerOf(owner);
    if (!m) return {};
    // The caller's getter and setter are passed on without the object check that Property adds.
    // Only the `alive` test from Bind guards them, so whatever they capture must live at least as
    // long as `owner`.
    return m->To<float>(std::move(get), std::move(set), end, duration, Bind(owner, std::move(options)));
}

TweenId ColorTo(GameObject& owner, Getter<glm::vec4> get, Setter<glm::vec4> set, glm::vec4 end,
                float duration, TweenOptions options) {
    TweenManager* m = TweenManagerOf(owner);
    if (!m) return {};
    return m->To<glm::vec4>(std::move(get), std::move(set), end, duration, Bind(owner, std::move(options)));
}

int KillTweens(GameObject& object) {
    TweenManager* m = TweenManagerOf(object);
    // Also 0 when the World has no TweenSystem, so a zero does not tell the two cases apart.
    return m ? m->KillAll(object.handle().Key()) : 0;
}

}  // namespace dn
