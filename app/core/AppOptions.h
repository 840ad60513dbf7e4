#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace deepnib {

// Everything the command line can set. Defaults are those of a player's run.
struct AppOptions {
    bool headless = false;
    std::string contentDir;
    std::string dataDir;  // empty: the platform's per-user data folder
    uint64_t seed = 0;    // 0: a seed from the clock
    bool seedGiven = false;
    double seconds = -1.0;  // run length without a script; negative: until quit
    long long frames = -1;
    std::string scriptFile;  // "-" reads standard input
    std::string traceFile;
    std::string adsMode = "fill";  // fill | nofill | fail | none
    std::string adWatch = "full";  // full | early
    std::string review = "ok";     // ok | error
    std::string analyticsUrl;
    std::string screenshotFile;  // window only
    int windowWidth = 540;       // window only, in screen points
    int windowHeight = 960;
    // Window only: the safe-area insets, in points, of the phone a run stands in for (a notch at the top,
    // a home bar at the bottom), so the layout can be seen as on that phone.
    int insetTop = 0;
    int insetBottom = 0;
    double screenshotAt = -1.0;
    bool dev = false;                             // a test build: the kit keeps its debug categories
    std::string language;                         // this run's language, over the stored choice; "" none
    std::vector<std::string> preferredLanguages;  // the player's, best first (the locale, the browser's)
};

}  // namespace deepnib
