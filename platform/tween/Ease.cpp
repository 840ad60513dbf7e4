/*
 * Turns elapsed time into the progress factor of a tween. EaseValue settles bad durations, the
 * start and the end first, sends the flash curves to FlashCurve, and computes the others from the
 * fraction t of the duration. Non-flash curves run from 0 to 1, though some leave that range on
 * the way. The elastic curves also need the duration itself, because their period is in seconds.
 * Names are tied to curves by table position.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace dn {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;
constexpr float kHalfPi = 0.5f * kPi;

// The order must follow the Ease enum, because both name lookups use the index as the enum value.
// The assert below checks only the count, so two swapped names would still compile.
constexpr const char* kNames[] = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",    "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",     "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",  "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",   "OutBounce",
    "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash", "Spring"};
static_assert(std::size(kNames) == static_cast<std::size_t>(Ease::Count), "every curve needs a name");

float Pow2(float x) {
    return std::exp2(x);
}

// Four parabolas of equal steepness, each shifted to its own low point. They meet at 1: at t =
// 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.f / 2.75f) return k * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float InBounce(float t) {
    return 1.f - OutBounce(1.f - t);
}

struct ElasticShape {
    float amplitude, period, shift;  // period and shift in seconds, like elapsed time
};

// Amplitudes below 1 cannot reach the end value with this curve, so they read as 1 with a quarter-period
// shift.
ElasticShape MakeElastic(float amplitude, float period, float duration, float defaultPeriodFactor) {
    // The sign of the period is dropped, and 0 picks a share of the duration: 2 s with a factor of
    // 0.3 gives 0.6 s.
    ElasticShape e{amplitude, std::fabs(period), 0.f};
    if (e.period == 0.f) e.period = duration * defaultPeriodFactor;
    // The negated test also catches NaN, and keeps 1 / amplitude within the range asin accepts.
    if (!(e.amplitude >= 1.f)) {
        e.amplitude = 1.f;
        e.shift = e.period / 4.f;
    } else {
        // Makes amplitude * sin(shift * 2π / period) equal 1, so the wave cancels the offset of 1
        // where the curve starts. An amplitude of 2 gives asin(0.5) = π/6, a shift of period / 12.
        e.shift = e.period / kTwoPi * std::asin(1.f / e.amplitude);
    }
    return e;
}

// Gives 0 at v = 0 and 1 at v = 1, where the sine term and the last factor's extra both vanish; in
// between it overshoots, to about 1.05 at v = 0.5.
float Spring(float v) {
    const float rest = 1.f - v;
    return (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(rest, 2.2f) + v) * (1.f + 1.2f * rest);
}

// The four curves a flash step can take: Flash, InFlash, OutFlash and InOutFlash shape each step like
// Linear, InQuad, OutQuad and InOutQuad.
float FlashStep(Ease ease, float p) {
    switch (ease) {
        case Ease::InFlash:
            return p * p;
        case Ease::OutFlash:
            return 1.f - (1.f - p) * (1.f - p);
        case Ease::InOutFlash:
            return p < 0.5f ? 2.f * p * p : 1.f - 2.f * (1.f - p) * (1.f - p);
        default:
            return p;
    }
}

// n equal steps that alternate 0 → peak and peak → 0, so an odd count ends on a peak and an even count back
// at 0. The weight lowers the peaks linearly along the run (later ones for a positive weight, earlier ones
// for negative).
float FlashCurve(Ease ease, float t, float flashes, float weight) {
    // Fractions are cut, so 3.7 flashes make 3 steps; NaN and counts below 1 make one step. The
    // cap keeps the cast to int in range.
    const int n = flashes >= 1.f ? static_cast<int>(std::min(flashes, 10000.f)) : 1;
    weight = std::isfinite(weight) ? std::clamp(weight, -1.f, 1.f) : 0.f;
    const float scaled = t * static_cast<float>(n);
    // At t = 1 scaled equals n, which is one past the last step; the min keeps the last step, with
    // p = 1.
    const int step = std::min(n - 1, static_cast<int>(scaled));
    const float p = std::clamp(scaled - static_cast<float>(step), 0.f, 1.f);
    const bool rising = step % 2 == 0;
    const int peakCount = (n + 1) / 2;
    float peak = 1.f;
    if (peakCount > 1 && weight != 0.f) {
        // A falling step takes the peak of the rising step before it, so both have the same height
        // where they meet.
        const int peakIndex = (rising ? step : step - 1) / 2;
        const float along = static_cast<float>(peakIndex) / static_cast<float>(peakCount - 1);
        // Five steps have 3 peaks: a weight of 0.5 gives heights 1, 0.75, 0.5, and -0.5 gives 0.5,
        // 0.75, 1.
        peak = weight > 0.f ? 1.f - weight * along : 1.f + weight * (1.f - along);
    }
    return peak * (rising ? FlashStep(ease, p) : FlashStep(ease, 1.f - p));
}

bool IsFlash(Ease ease) {
    return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
}

}  // namespace

float EaseValue(Ease ease, float elapsed, float duration, float overshootOrAmplitude, float period) {
    // Zero, negative and NaN durations jump to the end state: 1, or for a flash its last step,
    // which is 0 for an even count.
    if (!(duration > 0.f)) return IsFlash(ease) ? FlashCurve(ease, 1.f, overshootOrAmplitude, period) : 1.f;
    elapsed = std::clamp(elapsed, 0.f, duration);  // NaN stays NaN and is caught below
    // Also pins the start to exactly 0, where InExpo's formula would give 2^-10, about 0.001.
    if (!(elapsed > 0.f)) return 0.f;
    const float t = elapsed / duration;
    // Must come before the end shortcut below, since a flash with an even count ends at 0, not 1.
    if (IsFlash(ease)) return FlashCurve(ease, t, overshootOrAmplitude, period);
    // Every other curve lands exactly on 1; returning it here keeps tweens from ending an ulp off their
    // target.
    if (elapsed >= duration) return 1.f;

    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.f - std::cos(kPi * t));

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            const float u = 1.f - t;
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
        }

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.f - t;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            const float u = 1.f - t;
            // The factor 8 brings each half to 0.5 at the middle: 8 * 0.5^4 = 0.5. The factors 2,
            // 4 and 16 do the same for the other powers.
            return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u;
        }

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.f - t;
            return 1.f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            const float u = 1.f - t;
            return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u;
        }

        case Ease::InExpo:
            return Pow2(10.f * (t - 1.f));
        case Ease::OutExpo:
            return 1.f - Pow2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * Pow2(20.f * t - 10.f) : 1.f - 0.5f * Pow2(10.f - 20.f * t);

        case Ease::InCirc:
            // The max stops a tiny negative rounding error from turning the root into NaN.
            return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
        case Ease::OutCirc:
            return std::sqrt(std::max(0.f, 1.f - (t - 1.f) * (t - 1.f)));
        case Ease::InOutCirc: {
            const float u = 2.f * t;
            if (u < 1.f) return 0.5f * (1.f - std::sqrt(std::max(0.f, 1.f - u * u)));
            return 0.5f * (std::sqrt(std::max(0.f, 1.f - (u - 2.f) * (u - 2.f))) + 1.f);
        }

        case Ease::InElastic: {
            const ElasticShape e = MakeElastic(s, period, duration, 0.3f);
            // Runs from -1 to 0, so the wave grows towards the end; multiplying by duration turns
            // it into seconds to match shift and period.
            const float u = t - 1.f;
            return -(e.amplitude * Pow2(10.f * u) * std::sin((u * duration - e.shift) * kTwoPi / e.period));
        }
        case Ease::OutElastic: {
            const ElasticShape e = MakeElastic(s, period, duration, 0.3f);
            return e.amplitude * Pow2(-10.f * t) * std::sin((t * duration - e.shift) * kTwoPi / e.period) +
                   1.f;
        }
        case Ease::InOutElastic: {
            const ElasticShape e = MakeElastic(s, period, duration, 0.45f);
            const float u = 2.f * t - 1.f;
            const float wave = std::sin((u * duration - e.shift) * kTwoPi / e.period);
            // At u = 0 the amplitude times the wave is -1, so both halves give 0.5 and join
            // without a jump.
            if (u < 0.f) return -0.5f * e.amplitude * Pow2(10.f * u) * wave;
            return 0.5f * e.amplitude * Pow2(-10.f * u) * wave + 1.f;
        }

        case Ease::InBack:
            // A positive s dips below 0 until t reaches s / (s + 1); with s = 0 this equals
            // InCubic.
            return t * t * ((s + 1.f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return u * u * ((s + 1.f) * u + s) + 1.f;
        }
        case Ease::InOutBack: {
            const float k = s * 1.525f;
            float u = 2.f * t;
            if (u < 1.f) return 0.5f * (u * u * ((k + 1.f) * u - k));
            u -= 2.f;
            return 0.5f * (u * u * ((k + 1.f) * u + k) + 2.f);
        }

        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * InBounce(2.f * t) : 0.5f * OutBounce(2.f * t - 1.f) + 0.5f;

        case Ease::Spring:
            return Spring(t);

        default:
            return t;  // a value outside the set behaves as Linear
    }
}

const char* EaseName(Ease ease) {
    // A negative enum value becomes a huge index here, so the single bound check covers both ends.
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

// Needs the exact spelling and case; out keeps its value when nothing matches.
bool EaseFromName(std::string_view name, Ease& out) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace dn
