// pacing_bot: plays the whole game headless the way a steady player does, and reports how long it takes.
//
// It taps six times a second in the mine and buys whatever it can afford once a minute (as
// tools/pacing.script does), opens the city every few minutes once the city button shows, drives to every
// site that can take material it has and waits there while the material flows, pays the new zone once the
// open sites are built, and moves to the next city as soon as it may (in the first city once it has the
// price; it watches no ads). Every step goes through the game's own touch and script paths.
//
//     build/release/tools/pacing_bot [--seed N] [--hours H] [--data-dir DIR]
//
// The report gives the minute the city button appears, the minutes to each city's last building and to each
// next city, and the money and material stock every five minutes.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/GameApp.h"
#include "app/core/Script.h"
#include "app/core/StateLine.h"
#include "platform/LocalDate.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/UISystem.h"

namespace {

using Json = nlohmann::ordered_json;

class Bot {
  public:
    explicit Bot(deepnib::GameApp& app) : app_(app) {}

    void Play(double hours) {
        const double end = hours * 60.0;
        Run("ads nofill\nwait 1\n");
        int stage = 1;
        double lastStock = -5.0;
        while (Minutes() < end) {
            const Json s = State();
            if (s["stage"] != stage) {
                stage = s["stage"];
                std::printf("minute %6.1f  city %d opens\n", Minutes(), stage);
            }
            if (Minutes() - lastStock >= 5.0) {
                lastStock = Minutes();
                std::printf("minute %6.1f  money %8.0f  pen %2d  view %s  stock %s\n", Minutes(),
                            double(s["money"]), int(s["penIndex"]), s["camera"].dump().c_str(),
                            s["minesAmount"].dump().c_str());
            }
            if (AllBuilt(s) && stage == 3) {
                std::printf("minute %6.1f  the third city is finished\n", Minutes());
                return;
            }
            DigAMinute();
            if (cityButtonMinute_ < 0 && State()["cityButton"] == true) {
                cityButtonMinute_ = Minutes();
                std::printf("minute %6.1f  the city button appears\n", Minutes());
            }
            if (cityButtonMinute_ >= 0 && Minutes() - lastCity_ >= kCityEvery) VisitCity();
        }
        std::printf("minute %6.1f  stopped: the time is up in city %d\n", Minutes(), stage);
    }

  private:
    static constexpr double kCityEvery = 3.0;  // minutes of digging between city visits

    double Minutes() const { return app_.world().time().time / 60.0; }
    Json State() { return deepnib::BuildStateLine(app_); }

    void Run(const std::string& text) {
        std::string error;
        auto commands = deepnib::ParseScript(text, false, error);
        if (!commands) {
            std::fprintf(stderr, "pacing_bot: %s\n", error.c_str());
            return;
        }
        deepnib::RunScript(*commands, app_);
    }

    bool OnScreen(const char* name) { return app_.ui().ElementCenter(name).has_value(); }

    // A person closes the review prompt and the daily gift (taking the gift when there is one).
    void Dismiss() {
        if (OnScreen("NotNow")) app_.Press("NotNow");
        const Json s = State();
        if (s["dailyGiftOpen"] == true) {
            // Only the day's gift button is enabled; a press on the others does nothing.
            for (int i = 1; i <= 7; ++i) app_.Press("RewardButton" + std::to_string(i));
            Run("wait 0.6\n");
            if (State()["dailyGiftOpen"] == true) app_.Press("DailyRewardExit");
            Run("wait 0.6\n");
        }
    }

    void DigAMinute() {
        Run("tap 6 59.5\n");
        if (!SavingForTheZone(State()))
            for (int round = 0; round < 3; ++round)
                for (const char* button : {"ButtonIncome", "ButtonStamina", "ButtonPower"})
                    app_.Press(button);
        Dismiss();
    }

    // Once every site outside the new zone is built, the money goes to the zone rather than to upgrades.
    static bool SavingForTheZone(const Json& s) {
        if (s["newAreaAvailable"] == true) return false;
        for (const Json& site : s["sites"])
            if (site["open"] == true && site["purchased"] != true) return false;
        return true;
    }

    static bool AllBuilt(const Json& s) {
        for (const Json& site : s["sites"])
            if (site["purchased"] != true) return false;
        return true;
    }

    // True when the site is open (its object is in the scene) and some box can take material in stock.
    static bool CanTake(const Json& s, const Json& site) {
        if (site["purchased"] == true || site["open"] != true) return false;
        for (size_t i = 0; i < site["materials"].size(); ++i) {
            const int kind = site["materials"][i];
            if (int(site["counts"][i]) < int(site["needs"][i]) && int(s["minesAmount"][kind]) > 0)
                return true;
        }
        return false;
    }

    void VisitCity() {
        lastCity_ = Minutes();
        app_.Press("CityViewButton");
        Run("wait 2.2\n");
        Dismiss();
        Run("wait 1\n");
        const size_t sites = State()["sites"].size();
        for (size_t index = 0; index < sites; ++index) {
            const Json before = State();
            const Json site = before["sites"][index];
            if (!CanTake(before, site)) continue;
            const std::string name = "Building" + std::to_string(index + 1);
            if (!app_.Drive(name, 40)) continue;
            // Stay while the material flows: until the counts stand still for half a second.
            std::string last;
            for (int i = 0; i < 120; ++i) {
                Run("wait 0.5\n");
                Dismiss();
                const Json now = State();
                const std::string counts = now["sites"][index]["counts"].dump() + now["minesAmount"].dump();
                if (counts == last && i >= 4) break;
                last = counts;
            }
            const Json after = State();
            if (after["sites"][index]["purchased"] == true) Built(after);
        }
        PayTheZone();
        const Json s = State();
        if (s["nextCityButton"] == true) {
            app_.Press("NextCityButton");
            Run("wait 2\n");
            if (State()["stage"] != s["stage"]) {
                std::printf("minute %6.1f  next city from city %d\n", Minutes(), int(s["stage"]));
                return;
            }
        }
        // The car waits where it left the city, touching the mine area: a player drives out and back in.
        if (double(State()["car"]["z"]) < 10.0) Run("stick 0 1 0.5\n");
        app_.Drive("MineArea", 40);
        Run("wait 1.5\n");
        Dismiss();
    }

    void Built(const Json& s) {
        int built = 0;
        for (const Json& site : s["sites"]) built += site["purchased"] == true;
        std::printf("minute %6.1f  city %d: building %d of %zu finished\n", Minutes(), int(s["stage"]), built,
                    s["sites"].size());
    }

    // The zone is paid once every site outside it is built, when the money covers it.
    void PayTheZone() {
        const Json s = State();
        if (!SavingForTheZone(s) || double(s["money"]) < double(s["newZoneCost"])) return;
        if (!app_.Drive("NewZone", 40)) return;
        Run("wait 3\n");
        if (State()["newAreaAvailable"] == true)
            std::printf("minute %6.1f  the new zone is paid\n", Minutes());
    }

    deepnib::GameApp& app_;
    double cityButtonMinute_ = -1.0;
    double lastCity_ = -100.0;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Plays the whole game headless as a steady player and reports the pacing"};
    uint64_t seed = 11;
    double hours = 6.0;
    std::string dataDir;
    cli.add_option("--seed", seed, "the run's seed");
    cli.add_option("--hours", hours, "game time to play at most")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "where the save goes (default: a fresh temporary folder)");
    CLI11_PARSE(cli, argc, argv);

    const bool temporary = dataDir.empty();
    if (temporary)
        dataDir = (std::filesystem::temp_directory_path() / ("deepnib_pacing_" + std::to_string(::getpid())))
                      .string();
    std::filesystem::create_directories(dataDir);
    dn::SetDateOverride(dn::LocalDate{2027, 3, 5});

    deepnib::AppOptions options;
    options.headless = true;
    options.contentDir = DEEPNIB_CONTENT_DIR;
    options.dataDir = dataDir;
    options.seed = seed;
    options.seedGiven = true;
    options.adsMode = "nofill";
    deepnib::GameApp app(options);
    std::string error;
    if (!app.Start(error)) {
        std::fprintf(stderr, "pacing_bot: %s\n", error.c_str());
        return 1;
    }
    app.SetFrameRunner([&app] { app.Frame(1.f / 60.f); });
    Bot(app).Play(hours);
    app.Quit();
    if (temporary) std::filesystem::remove_all(dataDir);
    return 0;
}
