#pragma once
// Tweens of scene objects. Every helper binds its tween to the object's life: it dies quietly, without its
// OnComplete, once the object is destroyed or asked to be (Destroy pending on it or an ancestor). A user
// `alive` in the options still applies on top; a zero targetKey becomes the object's handle key, so
// KillTweens(object) stops them. Each returns the tween's id, or an inactive id (logged once) when the
// object's World has no TweenSystem. Positions and rotations without "Local" are world space.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/tween/Tween.h"

namespace dn {

class TweenManager;

TweenId MoveTo(GameObject& object, glm::vec3 worldEnd, float duration, TweenOptions options = {});
TweenId LocalMoveTo(GameObject& object, glm::vec3 localEnd, float duration, TweenOptions options = {});
TweenId ScaleTo(GameObject& object, glm::vec3 localScaleEnd, float duration, TweenOptions options = {});
// Turns the shortest way to the rotation; euler angles are degrees, applied as the transform's euler setter.
TweenId RotateTo(GameObject& object, glm::quat worldEnd, float duration, TweenOptions options = {});
TweenId RotateTo(GameObject& object, glm::vec3 worldEulerDegrees, float duration, TweenOptions options = {});
TweenId LocalRotateTo(GameObject& object, glm::quat localEnd, float duration, TweenOptions options = {});
TweenId LocalRotateTo(GameObject& object, glm::vec3 localEulerDegrees, float duration,
                      TweenOptions options = {});
// Turns the local rotation by Euler angles in degrees, as `mode` says (see RotateMode): Fast and
// FastBeyond360 end on those local angles; the two additive modes turn by them, about the world's or the
// object's own axes.
TweenId LocalRotate(GameObject& object, glm::vec3 localEulerDegrees, float duration, RotateMode mode,
                    TweenOptions options = {});
// Moves one axis (0 x, 1 y, 2 z) of the local position, leaving the other two to whoever else moves them.
TweenId LocalMoveAxisTo(GameObject& object, int axis, float end, float duration, TweenOptions options = {});
// Swings the local scale (or local position) out by `punch` and back, ending on where it started.
TweenId PunchScale(GameObject& object, glm::vec3 punch, float duration, int vibrato = 10,
                   float elasticity = 1.f, TweenOptions options = {});
TweenId PunchPosition(GameObject& object, glm::vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.f, TweenOptions options = {});
// Hops to the world position: `jumps` hops of height `power` (see JumpPosition in Tween.h).
TweenId JumpTo(GameObject& object, glm::vec3 worldEnd, float power, int jumps, float duration,
               TweenOptions options = {});
// Any value that lives with `owner` (an image's fill amount, a label's colour), bound to owner's life.
TweenId FloatTo(GameObject& owner, Getter<float> get, Setter<float> set, float end, float duration,
                TweenOptions options = {});
TweenId ColorTo(GameObject& owner, Getter<glm::vec4> get, Setter<glm::vec4> set, glm::vec4 end,
                float duration, TweenOptions options = {});

int KillTweens(GameObject& object);  // quietly kills the tweens keyed to the object; how many
// The manager of the object's World, or nullptr when it has no TweenSystem (logged once per process).
TweenManager* TweenManagerOf(GameObject& object);

}  // namespace dn
