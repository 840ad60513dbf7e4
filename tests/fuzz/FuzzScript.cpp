// The script parser and runner on any bytes: no crash, and a script that parses never runs past the game
// time a script may have.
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
    void RunFrames(int count) override {
        if (count < 0) std::abort();
        frames += count;
    }
    void TouchMine(int fingers) override {
        if (fingers < 1 || fingers > 10) std::abort();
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
    deepnib::RunScript(*script, host);
    dn::SetDateOverride(std::nullopt);
    // A tap's touch takes two frames, so the last one may end a frame past its time.
    const long long limit = (long long)(deepnib::kMaxScriptSeconds * 60) + 2 * (long long)script->size();
    if (host.frames > limit) std::abort();
    return 0;
}
