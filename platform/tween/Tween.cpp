/*
 * Computes the punch and jump curves and steps a single tween through delay, cycles and easing.
 * Init stores the settings; Advance uses up the delay, and Start then reads the start value.
 * SetCycle derives the endpoints of the current cycle, Apply eases between them and Set passes the
 * result to the setter. Values stay packed in a vec4 all the way, and the index of the getter or
 * setter variant (1 to 5, with 5 a quaternion) tells which type they stand for.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"

namespace dn {
namespace {

// Exact at both ends (a at 0, b at 1), so a finished tween lands on its end value to the bit.
template <class V>
V Mix(const V& a, const V& b, float t) {
    return a * (1.f - t) + b * t;
}

// Shortens the vector but keeps its direction: (3, 4, 0) limited to 2.5 becomes (1.5, 2, 0). The
// test for a length above 0 prevents a division by zero when maxLength is negative.
glm::vec3 ClampMagnitude(glm::vec3 v, float maxLength) {
    const float length = glm::length(v);
    return length > maxLength && length > 0.f ? v * (maxLength / length) : v;
}

float OutQuad(float t) {
    return t * (2.f - t);
}

// Rotation that takes `from` to `to`, the short way round, as an angle about an axis.
void RotationStep(const glm::quat& from, const glm::quat& to, float& angle, glm::vec3& axis) {
    glm::quat delta = to * glm::inverse(from);
    // A quaternion and its negative are the same rotation; the one with w >= 0 turns by half a
    // turn at most.
    if (delta.w < 0.f) delta = -delta;
    const float sinHalf = glm::length(glm::vec3(delta.x, delta.y, delta.z));
    angle = 2.f * std::atan2(sinHalf, delta.w);
    // Without a turn there is no axis to normalize, so an arbitrary unit axis stands in.
    axis = sinHalf > 0.f ? glm::vec3(delta.x, delta.y, delta.z) / sinHalf : glm::vec3(0.f, 1.f, 0.f);
}

constexpr int kMaxPunchSegments = 10000;

}  // namespace

int PunchSegmentCount(float duration, int vibrato) {
    const float n = static_cast<float>(vibrato) * duration;
    // Written as a negation so that NaN also ends up at 2.
    if (!(n >= 2.f)) return 2;
    // Compared as floats before the cast, since converting a float too large for int is undefined.
    // A vibrato of 10 over 0.5 s gives 5 segments.
    return n >= static_cast<float>(kMaxPunchSegments) ? kMaxPunchSegments : static_cast<int>(n);
}

// With 4 segments the ends are 0.1, 0.3, 0.6 and 1. The last is returned as exactly 1, free of
// rounding.
float PunchSegmentEnd(int index, int segments) {
    if (index >= segments - 1) return 1.f;
    if (index < 0) return 0.f;
    // Segment i lasts (i + 1) / (1 + 2 + ... + N) of the whole, so segments 0..i end at (i+1)(i+2) /
    // (N(N+1)).
    const double n = segments;
    return static_cast<float>((index + 1.0) * (index + 2.0) / (n * (n + 1.0)));
}

// For a punch of (8, 0, 0), 4 segments and elasticity 0.5, x goes 8, -3, 4, 0: the strengths at
// indexes 1 and 2 are 6 and 4, and odd indexes swing back, scaled by the elasticity.
glm::vec3 PunchWaypoint(glm::vec3 punch, int index, int segments, float elasticity) {
    if (index >= segments - 1) return glm::vec3(0.f);
    if (index <= 0) return punch;
    const float full = glm::length(punch);
    const float strength = full - static_cast<float>(index) * (full / static_cast<float>(segments));
    if (index % 2 != 0) return -ClampMagnitude(punch, strength * elasticity);
    return ClampMagnitude(punch, strength);
}

glm::vec3 PunchOffset(glm::vec3 punch, float duration, float elapsed, int vibrato, float elasticity,
                      Ease ease) {
    // The offset is 0 at and beyond both ends, and the negated tests send NaN there too.
    if (!(duration > 0.f) || elapsed >= duration) return glm::vec3(0.f);
    if (!(elapsed > 0.f)) return glm::vec3(0.f);
    const int n = PunchSegmentCount(duration, vibrato);
    const float f = elapsed / duration;
    // Invert the segment-end formula for a first guess, then settle on the segment that holds f.
    int i = static_cast<int>(std::sqrt(static_cast<double>(f) * n * (n + 1.0) + 0.25) - 1.5);
    // With 4 segments and f = 0.5 the guess is 1.7, cut to 1; segment 1 ends at 0.3, so the second
    // loop below moves on to segment 2. The loops also absorb rounding errors near a boundary.
    i = std::clamp(i, 0, n - 1);
    while (i > 0 && f < PunchSegmentEnd(i - 1, n)) --i;
    while (i < n - 1 && f >= PunchSegmentEnd(i, n)) ++i;
    const float segmentStart = i > 0 ? PunchSegmentEnd(i - 1, n) : 0.f;
    const float segmentLength = PunchSegmentEnd(i, n) - segmentStart;
    const float eased = EaseValue(ease, (f - segmentStart) * duration, segmentLength * duration);
    // The first segment leaves from rest, the others from the waypoint where the previous one
    // ended.
    const glm::vec3 from = i > 0 ? PunchWaypoint(punch, i - 1, n, elasticity) : glm::vec3(0.f);
    return Mix(from, PunchWaypoint(punch, i, n, elasticity), eased);
}

glm::vec3 JumpPosition(glm::vec3 start, glm::vec3 end, float power, int jumps, float progress) {
    jumps = std::max(1, jumps);
    // The hops and the y run use the clamped value, while x and z below take the raw progress and
    // so follow an overshooting ease.
    const float t = std::clamp(progress, 0.f, 1.f);
    // Each hop is a rise and a fall of 1/(2·jumps) of the run each; the fall retraces the rise backwards.
    const float halves = t * static_cast<float>(2 * jumps);
    const int half = static_cast<int>(halves);
    float hop = 0.f;
    // At the very end half equals 2 * jumps and the hop stays 0, so the jump lands on end.y.
    if (half < 2 * jumps) {
        const float local = halves - static_cast<float>(half);
        // With 2 jumps and progress 0.375, halves is 1.5: halfway down the first fall, at a height
        // of 0.75 * power.
        hop = OutQuad(half % 2 == 0 ? local : 1.f - local);
    }
    return {Mix(start.x, end.x, progress), Mix(start.y, end.y, OutQuad(t)) + power * hop,
            Mix(start.z, end.z, progress)};
}

void Tween::Init(Kind kind, AnyGetter get, AnySetter set, glm::vec4 end, float duration,
                 TweenOptions&& options, LoopKind defaultLoopKind) {
    // Every field is set again because the object may have served an earlier tween. This also
    // clears power_ and count_, so SetPunch or SetJump has to come afterwards.
    getter_ = std::move(get);
    setter_ = std::move(set);
    alive_ = std::move(options.alive);
    onComplete_ = std::move(options.onComplete);
    targetKey_ = options.targetKey;
    start_ = from_ = to_ = glm::vec4(0.f);
    end_ = end;
    cycle_ = 0;
    // A NaN or infinite duration becomes 0, which makes the tween finish as soon as it starts.
    duration_ = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    delayLeft_ = std::isfinite(options.delay) ? std::max(0.f, options.delay) : 0.f;
    position_ = 0.f;
    overshoot_ = options.overshootOrAmplitude;
    period_ = options.period;
    power_ = 0.f;
    count_ = 0;
    loops_ = options.loops == 0 ? 1 : options.loops;
    kind_ = kind;
    ease_ = options.ease;
    loopKind_ = options.loopKind.value_or(defaultLoopKind);
    unscaled_ = options.unscaled;
    relative_ = options.relative;
    started_ = false;
}

void Tween::SetPunch(int vibrato, float elasticity) {
    count_ = vibrato;
    power_ = elasticity;
}

void Tween::SetJump(float power, int jumps) {
    power_ = power;
    count_ = std::max(1, jumps);
}

void Tween::Reset() {
    getter_ = {};
    setter_ = {};
    alive_ = {};
    onComplete_ = {};
}

bool Tween::Advance(float dt) {
    if (!started_) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.f) return false;
        // What the delay did not use of this frame: 0.02 s left in a 0.05 s frame gives the tween
        // 0.03 s.
        dt = -delayLeft_;
        delayLeft_ = 0.f;
        Start();
    }
    const bool forever = loops_ < 0;
    if (duration_ <= 0.f) {
        // Nothing to animate: show the end of the last cycle (or of the first, for one that loops forever).
        SetCycle(forever ? 0 : loops_ - 1);
        Apply(duration_);
        return !forever;
    }
    position_ += dt;
    if (position_ >= duration_) {
        // One long frame may cover several cycles: at position 2.5 with a duration of 1, two
        // cycles have passed and 0.5 s carries into the next.
        const double passed = std::floor(static_cast<double>(position_) / duration_);
        if (!forever && static_cast<double>(cycle_) + passed >= loops_) {
            // Time beyond the last cycle is dropped. After an even number of Yoyo cycles this
            // leaves the start value.
            SetCycle(loops_ - 1);
            Apply(duration_);
            return true;
        }
        SetCycle(cycle_ + static_cast<std::int64_t>(passed));
        position_ = static_cast<float>(static_cast<double>(position_) - passed * duration_);
        // Rounding to float could give the full duration, which would show the end of a cycle that
        // has just begun.
        position_ = std::clamp(position_, 0.f, std::nextafter(duration_, 0.f));
    }
    Apply(position_);
    return false;
}

void Tween::Start() {
    // The start value is read here and not in Init, so changes made to the target during the delay
    // count.
    started_ = true;
    switch (getter_.index()) {
        case 1:
            start_ = Pack(std::get<1>(getter_)());
            break;
        case 2:
            start_ = Pack(std::get<2>(getter_)());
            break;
        case 3:
            start_ = Pack(std::get<3>(getter_)());
            break;
        case 4:
            start_ = Pack(std::get<4>(getter_)());
            break;
        case 5:
            start_ = Pack(std::get<5>(getter_)());
            break;
        default:
            start_ = setter_.index() == 5 ? Pack(kNoRotation) : glm::vec4(0.f);
            break;
    }
    // A punch vector is an offset already, so it is left as given. Otherwise a start of 5 and a
    // relative end of 10 become an end of 15.
    if (relative_ && kind_ != Kind::Punch) {
        if (setter_.index() == 5)
            end_ = Pack(Unpack<glm::quat>(end_) * Unpack<glm::quat>(start_));
        else
            end_ = start_ + end_;
    }
    // Init left cycle_ at 0, and SetCycle returns early for an unchanged cycle, so -1 forces it to
    // compute the endpoints.
    cycle_ = -1;
    SetCycle(0);
}

void Tween::SetCycle(std::int64_t cycle) {
    if (cycle == cycle_) return;
    cycle_ = cycle;
    // A punch comes back to its start value, so it has no change to carry from cycle to cycle.
    if (loopKind_ != LoopKind::Incremental || kind_ == Kind::Punch) {
        from_ = start_;
        to_ = end_;
        return;
    }
    const float k = static_cast<float>(cycle);
    if (setter_.index() == 5) {
        const glm::quat start = Unpack<glm::quat>(start_);
        float angle;
        glm::vec3 axis;
        // The turn is taken as an angle about an axis so that it can be multiplied by the cycle
        // number: a 90 degree turn runs from 180 to 270 degrees in cycle 2.
        RotationStep(start, Unpack<glm::quat>(end_), angle, axis);
        from_ = Pack(glm::angleAxis(angle * k, axis) * start);
        to_ = Pack(glm::angleAxis(angle * (k + 1.f), axis) * start);
    } else {
        // From 2 to 5 the change is 3, so cycle 2 runs from 8 to 11.
        const glm::vec4 change = end_ - start_;
        from_ = start_ + change * k;
        to_ = from_ + change;
    }
}

void Tween::Apply(float position) {
    // A backward Yoyo cycle replays the forward one in reverse time, so both meet without a jump.
    const bool backward = loopKind_ == LoopKind::Yoyo && cycle_ % 2 != 0;
    // With a duration of 1, position 0.25 of a backward cycle shows the value at 0.75.
    const float t = backward ? duration_ - position : position;
    switch (kind_) {
        case Kind::Punch: {
            // The ease shapes each punch segment separately, so it is passed on instead of being
            // applied to the whole run.
            const glm::vec3 offset = PunchOffset(glm::vec3(end_), duration_, t, count_, power_, ease_);
            Set(start_ + glm::vec4(offset, 0.f));
            return;
        }
        case Kind::Jump: {
            const float progress = EaseValue(ease_, t, duration_, overshoot_, period_);
            Set(glm::vec4(JumpPosition(glm::vec3(from_), glm::vec3(to_), power_, count_, progress), 0.f));
            return;
        }
        case Kind::Value:
            break;
    }
    const float e = EaseValue(ease_, t, duration_, overshoot_, period_);
    // The exact ends skip slerp, so its rounding cannot shift the final rotation.
    if (setter_.index() == 5) {
        if (e == 0.f)
            Set(from_);
        else if (e == 1.f)
            Set(to_);
        else
            Set(Pack(glm::slerp(Unpack<glm::quat>(from_), Unpack<glm::quat>(to_), e)));
        return;
    }
    Set(Mix(from_, to_, e));
}

// Calls the setter with the type it was made for; without a setter the value is dropped.
void Tween::Set(const glm::vec4& v) {
    switch (setter_.index()) {
        case 1:
            std::get<1>(setter_)(Unpack<float>(v));
            break;
        case 2:
            std::get<2>(setter_)(Unpack<glm::vec2>(v));
            break;
        case 3:
            std::get<3>(setter_)(Unpack<glm::vec3>(v));
            break;
        case 4:
            std::get<4>(setter_)(Unpack<glm::vec4>(v));
            break;
        case 5:
            std::get<5>(setter_)(Unpack<glm::quat>(v));
            break;
        default:
            break;
    }
}

}  // namespace dn
