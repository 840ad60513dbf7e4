#pragma once
// One tween: what it animates (through a getter and a setter), its timing and its loops. Needs glm and Ease;
// it knows nothing of the scene graph, so any value with a getter and a setter can be tweened. TweenManager
// owns and runs tweens; this header also holds the pure punch and jump curves so other code and tests can
// sample them.

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/Ease.h"

namespace dn {

// Names one tween. Reads as inactive once the tween has completed or was killed, even after its slot is
// reused.
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a tween, so a default TweenId is always inactive
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

enum class LoopKind : std::uint8_t {
    Restart,     // every cycle runs from the start value to the end value again
    Yoyo,        // odd cycles run backwards, so two cycles go there and back
    Incremental  // every cycle continues from where the last one ended
};

// How a rotation tween gets from its start to its end (see LocalRotate in Tweens.h).
enum class RotateMode : std::uint8_t {
    Fast,           // the shortest way, never more than half a turn
    FastBeyond360,  // the Euler angles themselves travel, so 0 → 360 is a whole turn
    WorldAxisAdd,   // the angles are a turn added about the world's axes
    LocalAxisAdd    // the angles are a turn added about the object's own axes
};

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(const T&)>;

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> ||
    std::same_as<T, glm::vec4> || std::same_as<T, glm::quat>;

struct TweenOptions {
    Ease ease = Ease::OutQuad;
    float overshootOrAmplitude = kDefaultOvershoot;  // see EaseValue
    float period = 0.f;                              // see EaseValue
    // Seconds before the tween starts and reads its start value; the rest of that frame carries into it.
    float delay = 0.f;
    int loops = 1;                       // cycles to play; -1 (any negative) forever; 0 reads as 1
    std::optional<LoopKind> loopKind{};  // empty: the manager's default (Restart unless set otherwise)
    bool unscaled = false;               // run on unscaled time, so it keeps going while the time scale is 0
    // The end is an offset from the start value (for a quaternion, a rotation applied after the start one).
    bool relative = false;
    std::uint64_t targetKey = 0;  // groups tweens for TweenManager::KillAll, e.g. an object handle; 0 = none
    // Asked every update; false kills the tween quietly. Empty means always alive.
    std::function<bool()> alive{};
    // Runs once, after the last cycle has set its end value; never for a killed tween.
    std::function<void()> onComplete{};
};

// Punch: the offset from the start value `elapsed` seconds into a punch of `punch` over `duration`. The path
// runs through PunchSegmentCount waypoints, each segment shaped by `ease`, later segments lasting longer; it
// ends at 0.
glm::vec3 PunchOffset(glm::vec3 punch, float duration, float elapsed, int vibrato = 10,
                      float elasticity = 1.f, Ease ease = Ease::OutQuad);
int PunchSegmentCount(float duration, int vibrato);  // max(2, int(vibrato × duration))
// The offset at the end of segment `index`: P first, then alternating back and forth swings that shrink by
// |P| / segments each, the back swings scaled by elasticity, and 0 last.
glm::vec3 PunchWaypoint(glm::vec3 punch, int index, int segments, float elasticity);
float PunchSegmentEnd(int index, int segments);  // fraction of the duration at which segment `index` ends

// Jump: the position at overall progress (already eased; may overshoot) of `jumps` hops of height `power`
// from start to end. x and z move with the progress; y follows the hops plus OutQuad of the progress towards
// end.y.
glm::vec3 JumpPosition(glm::vec3 start, glm::vec3 end, float power, int jumps, float progress);

// The state of one tween. TweenManager creates, advances and recycles these; nothing else needs to.
class Tween {
  public:
    enum class Kind : std::uint8_t { Value, Punch, Jump };
    using AnyGetter = std::variant<std::monostate, Getter<float>, Getter<glm::vec2>, Getter<glm::vec3>,
                                   Getter<glm::vec4>, Getter<glm::quat>>;
    using AnySetter = std::variant<std::monostate, Setter<float>, Setter<glm::vec2>, Setter<glm::vec3>,
                                   Setter<glm::vec4>, Setter<glm::quat>>;

    // Values travel packed in a vec4: float in x, vec2 in xy, vec3 in xyz, a quaternion as (x, y, z, w).
    template <TweenValue T>
    static glm::vec4 Pack(const T& v);
    template <TweenValue T>
    static T Unpack(const glm::vec4& v);

    void Init(Kind kind, AnyGetter get, AnySetter set, glm::vec4 end, float duration, TweenOptions&& options,
              LoopKind defaultLoopKind = LoopKind::Restart);
    void SetPunch(int vibrato, float elasticity);  // after Init, for Kind::Punch
    void SetJump(float power, int jumps);          // after Init, for Kind::Jump
    bool Advance(
        float dt);  // starts it once its delay is over, sets its value; true once the last cycle has ended
    void Reset();   // drops the callbacks and everything they captured

    bool Unscaled() const { return unscaled_; }
    std::uint64_t TargetKey() const { return targetKey_; }
    bool Alive() const { return !alive_ || alive_(); }
    std::function<void()> TakeOnComplete() { return std::move(onComplete_); }

  private:
    void Start();
    void SetCycle(std::int64_t cycle);
    void Apply(float position);  // sets the value `position` seconds into the current cycle
    void Set(const glm::vec4& v);

    AnyGetter getter_;
    AnySetter setter_;
    std::function<bool()> alive_;
    std::function<void()> onComplete_;
    std::uint64_t targetKey_ = 0;

    glm::vec4 start_{0.f};
    glm::vec4 end_{0.f};   // the end value as given; for Punch the punch vector
    glm::vec4 from_{0.f};  // this cycle's endpoints
    glm::vec4 to_{0.f};
    std::int64_t cycle_ = 0;
    float duration_ = 0.f;
    float delayLeft_ = 0.f;
    float position_ = 0.f;  // seconds into the current cycle
    float overshoot_ = kDefaultOvershoot;
    float period_ = 0.f;
    float power_ = 0.f;  // jump height, or punch elasticity
    int count_ = 0;      // jump count, or punch vibrato
    int loops_ = 1;      // < 0 forever
    Kind kind_ = Kind::Value;
    Ease ease_ = Ease::OutQuad;
    LoopKind loopKind_ = LoopKind::Restart;
    bool unscaled_ = false;
    bool relative_ = false;
    bool started_ = false;
};

template <TweenValue T>
glm::vec4 Tween::Pack(const T& v) {
    if constexpr (std::same_as<T, float>)
        return {v, 0.f, 0.f, 0.f};
    else if constexpr (std::same_as<T, glm::vec2>)
        return {v, 0.f, 0.f};
    else if constexpr (std::same_as<T, glm::vec3>)
        return {v, 0.f};
    else if constexpr (std::same_as<T, glm::vec4>)
        return v;
    else
        return {v.x, v.y, v.z, v.w};
}

template <TweenValue T>
T Tween::Unpack(const glm::vec4& v) {
    if constexpr (std::same_as<T, float>)
        return v.x;
    else if constexpr (std::same_as<T, glm::vec2>)
        return {v.x, v.y};
    else if constexpr (std::same_as<T, glm::vec3>)
        return {v.x, v.y, v.z};
    else if constexpr (std::same_as<T, glm::vec4>)
        return v;
    else
        return glm::quat(v.w, v.x, v.y, v.z);
}

}  // namespace dn
