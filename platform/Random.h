#pragma once
// The run's one random generator: xoshiro256** seeded through splitmix64. It is written out here rather than
// taken from <random> because the standard distributions differ between library implementations, and a
// headless run with the same seed must repeat exactly everywhere. Needs the standard library only.

#include <cstdint>

namespace dn {

class Random {
  public:
    explicit Random(std::uint64_t seed);
    void Seed(std::uint64_t seed);      // restarts the sequence; the same seed gives the same draws
    std::uint64_t Next();               // 64 uniform bits
    int Range(int min, int max);        // [min, max); min when equal; (max, min] when max < min
    float Range(float min, float max);  // [min, max], both ends included, in either order
    float Value();                      // [0, 1], both ends included

  private:
    std::uint32_t Below(std::uint32_t bound);  // uniform in [0, bound), bound > 0, without modulo bias

    std::uint64_t state_[4];
};

}  // namespace dn
