// The script parser and runner on any bytes: no crash, a script that parses never runs past the game time a
// script may have, and each command does what it asked for: a wait or a frame count runs exactly its frames,
// and a tap touches as many times as its rate gives in its time (a rate whose interval overflowed once
// tapped every second frame instead).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/core/Script.h"
#include "platform/LocalDate.h"

namespace {

// Counts frames instead of running a game, so one input costs microseconds.
class CountingHost : public deepnib::ScriptHost {
  public:
    long long frames = 0;
    long long touches = 0;
    void RunFrames(int count) override {
        if (count < 0) std::abort();
        frames += count;
    }
    void TouchMine(int fingers) override {
        if (fingers < 1 || fingers > 10) std::abort();
        ++touches;
        frames += 2;
    }
    bool Press(const std::string&) override { return false; }
    void PointerDown(float, float) override {}
    void PointerMove(float, float) override {}
    void PointerUp() override {}
    void SetAdsMode(const std::string&) override {}
    void SetAdWatch(const std::string&) override {}
    void SetReviewMode(const std::string&) override {}
    void Background() override {}
    void Foreground() override {}
    void Quit() override {}
    void PrintState() override {}
    bool Screenshot(const std::string&) override { return true; }
    void Stick(float dx, float dy, double seconds) override {
        if (!(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) std::abort();
        frames += (long long)(seconds * 60);
    }
    bool Drive(const std::string&, double seconds) override {
        frames += (long long)(seconds * 60);
        return false;
    }
    bool Hold(const std::string&, double seconds) override {
        frames += (long long)(seconds * 60);
        return false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = deepnib::ParseScript(text, size % 2 == 0, error);
    if (!script) {
        if (error.rfind("script:", 0) != 0) std::abort();
        return 0;
    }
    CountingHost host;
    using K = deepnib::ScriptCommand::Kind;
    for (const deepnib::ScriptCommand& c : *script) {
        const long long framesBefore = host.frames, touchesBefore = host.touches;
        deepnib::RunScript({c}, host);
        const long long ran = host.frames - framesBefore, touched = host.touches - touchesBefore;
        if (c.kind == K::Wait && ran != std::llround(c.number * 60.0)) std::abort();
        if (c.kind == K::Frames && ran != (long long)c.number) std::abort();
        if (c.kind == K::Touch && (touched != 1 || ran != 2)) std::abort();
        if (c.kind == K::Tap) {
            // Tap k lands at frame round(k / rate s); at most 30 a second, so each fits before the next.
            const long long total = std::lround(c.number2 * 60.0);
            const double every = 60.0 / c.number;
            if (!(every >= 2.0)) std::abort();
            long long expected = 0;
            while (std::llround(double(expected) * every) < total) ++expected;
            if (touched != expected || ran < total || ran > total + 1) std::abort();
        }
    }
    dn::SetDateOverride(std::nullopt);
    // A tap's touch takes two frames, so the last one may end a frame past its time.
    const long long limit = (long long)(deepnib::kMaxScriptSeconds * 60) + 2 * (long long)script->size();
    if (host.frames > limit) std::abort();
    return 0;
}
