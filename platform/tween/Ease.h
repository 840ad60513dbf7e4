#pragma once
// Easing curves for tweens. Needs nothing but the standard library.
//
// Every curve maps elapsed time in [0, duration] to eased progress: 0 at the start and 1 at the end, except
// the Flash curves with an even flash count, which end back at 0. Elastic, Back and Spring overshoot on the
// way.

#include <cstdint>
#include <string_view>

namespace dn {

// clang-format off
enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
    Spring,
    Count  // number of curves, not a curve
};
// clang-format on

inline constexpr float kDefaultOvershoot = 1.70158f;  // Back overshoot and Elastic amplitude when none is set

// Eased progress after `elapsed` of `duration` seconds. Elapsed time is clamped to [0, duration]; a duration
// of 0 or less reads as finished.
//   overshootOrAmplitude: Back overshoot (×1.525 for InOutBack); Elastic amplitude (below 1 reads as 1);
//                         for the Flash curves, the number of flashes (its whole part, at least 1).
//   period: Elastic period in seconds, 0 = 0.3 × duration (0.45 × duration for InOutElastic); for the Flash
//   curves,
//           a weight in [-1, 1]: 0 keeps every flash at full height, > 0 lowers the later flashes, < 0 the
//           earlier.
// With the default arguments Flash, InFlash, OutFlash and InOutFlash equal Linear, InQuad, OutQuad and
// InOutQuad. Spring ignores both: v = (sin(v·π·(0.2 + 2.5·v³))·(1 − v)^2.2 + v)·(1 + 1.2·(1 − v)), peaking
// near 1.084 at 0.58.
float EaseValue(Ease ease, float elapsed, float duration, float overshootOrAmplitude = kDefaultOvershoot,
                float period = 0.f);

const char* EaseName(Ease ease);  // "OutQuad" etc.; "Unknown" for a value outside the set
bool EaseFromName(std::string_view name,
                  Ease& out);  // exact, case-sensitive; false (out unchanged) if unknown

}  // namespace dn
