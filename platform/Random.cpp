#include "platform/Random.h"

#include <algorithm>

namespace dn {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    // splitmix64 never yields four zero words in a row, so the all-zero state xoshiro cannot leave is
    // avoided.
    for (std::uint64_t& word : state_) word = SplitMix64(seed);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::uint32_t Random::Below(std::uint32_t bound) {
    // Lemire's multiply-and-shift on the high 32 bits, rejecting the few products that would bias low values.
    std::uint64_t product = (Next() >> 32) * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = (Next() >> 32) * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int Random::Range(int min, int max) {
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    if (span == 0) return min;
    if (span > 0)
        return static_cast<int>(min + static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(span))));
    return static_cast<int>(min - static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(-span))));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 steps, by a correctly rounded division: both 0 and exactly 1 can come out.
    return static_cast<float>(Next() >> 40) / 16777215.f;
}

float Random::Range(float min, float max) {
    const float t = Value();
    const float v = min * (1.f - t) + max * t;  // exact at both ends
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

}  // namespace dn
