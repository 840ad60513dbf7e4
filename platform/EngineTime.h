#pragma once
// The frame clock. One authority (the World) advances it; everything else reads it.
#include <cstdint>

namespace dn {

struct EngineTime {
    double time = 0.0;          // scaled game time since start
    double unscaledTime = 0.0;  // real time since start
    float deltaTime = 0.f;      // scaled frame time; the fixed step inside FixedUpdate; 0 at scale 0
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333f;  // cap of physics catch-up per frame
    double fixedTime = 0.0;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

}  // namespace dn
