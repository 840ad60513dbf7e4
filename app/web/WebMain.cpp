// The web page's entry: reads the page's options, loads the stored files, then runs the game on the
// browser's animation frames. The page's JavaScript reaches it through the deepnib_* functions below
// (wrapped as deepnib.state(), deepnib.script(text) and friends by index.html).
//
// Page options, in the address's query: seed=N (a whole number: every random draw repeats), ads=fill|nofill|
// fail|none, ad-watch=full|early (also adwatch=), review=ok|error, analytics=URL (http or https), dev=1,
// lang=CODE (this visit's language, over the stored choice and the browser's), render-scale=auto|S (the share
// of the screen's pixels the 3D view draws at, 0.5 to 1; auto, the default, adapts it to the frame rate) and
// start=wait (the game starts at deepnib.start(), so a test can put files in place first). A wrong one is
// named on the console and its default used.
#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/AppOptions.h"
#include "app/web/WebGame.h"
#include "platform/DurableFile.h"
#include "platform/Excerpt.h"
#include "platform/FloatText.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/web/WebAudioBackend.h"
#include "platform/web/WebStorage.h"

namespace {

struct Page {
    deepnib::AppOptions options;
    bool waitForStart = false;
    float renderScale = 0.0f;  // 0: adapts
    bool mounted = false;
    std::unique_ptr<deepnib::WebGame> game;
    std::string error;
    std::string reply;  // the last string handed to JavaScript; valid until the next call
};

Page& P() {
    static Page page;
    return page;
}

std::string Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            unsigned value = 0;
            auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            if (ec == std::errc() && ptr == text.data() + i + 3) {
                out += char(value);
                i += 2;
            } else {
                out += '%';
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (value == a) return true;
    return false;
}

void Take(const std::string& key, const std::string& value, Page& page) {
    deepnib::AppOptions& o = page.options;
    auto refuse = [&](const char* expected) {
        DN_WARN("web: the page option %s=%s is not %s; it is ignored", dn::Excerpt(key).c_str(),
                dn::Excerpt(value).c_str(), expected);
    };
    if (key == "seed") {
        uint64_t seed = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (value.empty() || ec != std::errc() || ptr != value.data() + value.size())
            return refuse("a whole number from 0 to 18446744073709551615");
        o.seed = seed;
        o.seedGiven = true;
    } else if (key == "ads") {
        if (!OneOf(value, {"fill", "nofill", "fail", "none"}))
            return refuse("one of fill, nofill, fail, none");
        o.adsMode = value;
    } else if (key == "ad-watch" || key == "adwatch") {  // the command line's name; the old one still works
        if (!OneOf(value, {"full", "early"})) return refuse("one of full, early");
        o.adWatch = value;
    } else if (key == "review") {
        if (!OneOf(value, {"ok", "error"})) return refuse("one of ok, error");
        o.review = value;
    } else if (key == "analytics") {
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
            return refuse("an http:// or https:// address");
        o.analyticsUrl = value;
    } else if (key == "render-scale") {
        float scale = 0.0f;
        if (value == "auto") {
            page.renderScale = 0.0f;
        } else if (!dn::ParseFloat(value, scale) || !(scale >= 0.5f) || scale > 1.0f) {
            return refuse("auto or a number from 0.5 to 1");
        } else {
            page.renderScale = scale;
        }
    } else if (key == "lang") {
        if (value.empty() || value.size() > 16) return refuse("a language code such as de or pt-BR");
        o.language = value;
    } else if (key == "dev") {
        o.dev = value == "1";
    } else if (key == "start") {
        if (value != "wait") return refuse("wait");
        page.waitForStart = true;
    } else {
        DN_WARN("web: the page option %s is not known; it is ignored", dn::Excerpt(key).c_str());
    }
}

void ReadPageOptions(Page& page) {
    char query[4096] = {};
    EM_ASM({ stringToUTF8(window.location.search.slice(1), $0, $1); }, query, int(sizeof query));
    const std::string text = query;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        Take(Decode(pair.substr(0, eq)), eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)), page);
    }
    // The player's languages, best first, as the browser lists them.
    char languages[1024] = {};
    EM_ASM(
        {
            var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                         : [navigator.language || ""];
            stringToUTF8(list.join(","), $0, $1);
        },
        languages, int(sizeof languages));
    for (std::string_view rest = languages; !rest.empty();) {
        const size_t comma = std::min(rest.find(','), rest.size());
        if (comma > 0) page.options.preferredLanguages.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    if (!page.options.seedGiven) {
        // The browser's own random source (crypto.getRandomValues behind random_device).
        std::random_device source;
        page.options.seed = uint64_t(source()) << 32 | source();
    }
}

void RunFrame() {
    Page& page = P();
    if (page.game) page.game->Frame(emscripten_get_now());
}

void ShowError(const std::string& message) {
    DN_ERROR("%s", message.c_str());
    EM_ASM(
        {
            if (Module.deepnibShowError) Module.deepnibShowError(UTF8ToString($0));
        },
        message.c_str());
}

void StartGame() {
    Page& page = P();
    if (page.game || !page.error.empty()) return;
    page.game = std::make_unique<deepnib::WebGame>(page.options, page.renderScale);
    if (!page.game->Start(page.error)) {
        ShowError(page.error);
        page.game.reset();
        return;
    }
    emscripten_set_main_loop(&RunFrame, 0, false);
}

void Mounted(bool, void*) {
    Page& page = P();
    page.mounted = true;
    if (!page.waitForStart) StartGame();
}

const char* Reply(std::string text) {
    P().reply = std::move(text);
    return P().reply.c_str();
}

}  // namespace

extern "C" {

// Starts a page opened with start=wait; 0 while the stored files are still loading.
EMSCRIPTEN_KEEPALIVE int deepnib_start() {
    if (!P().mounted) return 0;
    StartGame();
    return P().game ? 1 : 0;
}

// The state line (JSON), or "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* deepnib_state() {
    return Reply(P().game ? P().game->State() : "null");
}

// Runs script commands now; "" when they ran, else the error ("script:LINE: reason").
EMSCRIPTEN_KEEPALIVE const char* deepnib_script(const char* text) {
    if (!P().game) return Reply("the game is not running");
    return Reply(P().game->RunScript(text ? text : ""));
}

// How the stored files stand, as JSON: writes asked for, saved (a finished sync stored them), failed syncs,
// whether a sync runs and whether the page has IndexedDB.
EMSCRIPTEN_KEEPALIVE const char* deepnib_storage() {
    const dn::WebStorage::Status s = dn::WebStorage::GetStatus();
    return Reply(nlohmann::json{
        {"writes", s.writes},
        {"saved", s.saved},
        {"failedSyncs", s.failedSyncs},
        {"syncing", s.syncing},
        {"stored",
         s.stored}}.dump());
}

// Frame figures, as JSON: frames drawn, when the first was (page clock, ms), the average work per frame, the
// average and 95th percentile of the time between frames over the last 120 (ms), the 3D view's scale, and
// the sound's state.
EMSCRIPTEN_KEEPALIVE const char* deepnib_frames() {
    const deepnib::WebGame* game = P().game.get();
    return Reply(nlohmann::json{{"drawn", game ? game->FramesDrawn() : 0},
                                {"firstFrameAtMs", game ? game->FirstFrameAtMs() : -1.0},
                                {"workMs", game ? game->AverageWorkMs() : 0.0},
                                {"intervalMs", game ? game->AverageIntervalMs() : 0.0},
                                {"intervalP95Ms", game ? game->IntervalP95Ms() : 0.0},
                                {"renderScale", game ? game->RenderScale() : 1.0f},
                                {"audio", dn::WebAudioBackend::ContextState()}}
                     .dump());
}
}

int main() {
    dn::ProcessState::ResetAll();
    Page& page = P();
    page.options.contentDir = "/content";
    page.options.dataDir = "/data";
    ReadPageOptions(page);
    dn::DurableFile::SetAfterWrite(&dn::WebStorage::RequestSync);
    dn::WebStorage::Mount(page.options.dataDir, &Mounted, nullptr);
    return 0;
}
