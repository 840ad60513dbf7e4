// pacing_bot: plays the whole game headless as a crowd of players and prints how each run went.
//
//     build/release/tools/pacing_bot [--kind KIND|all] [--seeds A-B] [--hours H] [--jobs N] [--log]
//
// Every step goes through the game's own touch and script paths. The kinds of player:
//   steady      taps 6 times a second and buys all it can once a minute;
//   lazy        taps 3 times a second and buys the cheapest upgrade it can once per pause (crash);
//   half-rate   taps 3 times a second and buys like the steady player;
//   ad-watcher  plays like the steady player, sits through every interstitial and takes every rewarded
//               upgrade the panel offers;
//   relauncher  plays like the steady player and quits and restarts the game every four minutes.
// All of them open the city every three minutes once its button shows, drive to every site that can take
// material in stock, pay the new zone once the open sites are built, and move on as soon as they may (in the
// first city once the money covers the price, when they stop buying upgrades to save for it).
//
// Per run the table gives the minutes to each city's last building (counted from the start of the game),
// the game's end, the longest stretch with nothing new (no purchase, building, new layer, treasure or
// milestone), the purchases of the first ten minutes and whether the run finished within its hours. Minutes
// are a player's minutes: frames at 60 a second, ads and relaunches included.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/GameApp.h"
#include "app/core/Script.h"
#include "app/core/StateLine.h"
#include "game/hud/UIManager.h"
#include "platform/LocalDate.h"
#include "platform/ProcessState.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/ui/UISystem.h"

using namespace deepnib;

namespace {

using Json = nlohmann::ordered_json;

struct Kind {
    const char* name;
    double tapRate;
    bool buysAll;            // all it can once a minute; else the cheapest once per crash
    bool watchesAds;         // interstitials shown and rewarded upgrades taken
    double relaunchMinutes;  // 0: never quits
};

constexpr std::array kKinds{
    Kind{"steady", 6.0, true, false, 0.0},     Kind{"lazy", 3.0, false, false, 0.0},
    Kind{"half-rate", 3.0, true, false, 0.0},  Kind{"ad-watcher", 6.0, true, true, 0.0},
    Kind{"relauncher", 6.0, true, false, 4.0},
};

constexpr int kCities = 3;
constexpr double kSlice = 5.0;      // seconds of digging between looks at the state
constexpr double kCityEvery = 3.0;  // minutes of digging between city visits
constexpr double kFirstMinutes = 10.0;

struct Outcome {
    int seed = 0;
    std::array<double, kCities> cityDone{-1.0, -1.0, -1.0};  // minute of each city's last building
    double longestQuiet = 0.0;
    int earlyPurchases = 0;
    bool finished = false;
};

// What the trace reports between two looks at the state.
struct Happenings {
    int crashes = 0;
    bool news = false;  // a treasure or a finished building
};
Happenings* gHappenings = nullptr;
std::string gContentDir = DEEPNIB_CONTENT_DIR;

class Bot {
  public:
    Bot(const Kind& kind, int seed, double hours, std::string dataDir)
        : kind_(kind), seed_(seed), end_(hours * 60.0), dataDir_(std::move(dataDir)) {
        outcome_.seed = seed;
    }

    Outcome Play(bool log) {
        log_ = log;
        if (!Launch()) return outcome_;
        int stage = 1;
        while (Minutes() < end_) {
            if (kind_.relaunchMinutes > 0 && Minutes() - launchedAt_ >= kind_.relaunchMinutes) {
                Relaunch();
                if (!app_) break;
            }
            const Json s = State();
            if (s["stage"] != stage) {
                stage = s["stage"];
                Say("city %d opens", stage);
            }
            if (stage == kCities && AllBuilt(s)) {
                outcome_.finished = true;
                Say("the third city is finished");
                break;
            }
            DigAMinute();
            if (cityButtonMinute_ < 0 && State()["cityButton"] == true) {
                cityButtonMinute_ = Minutes();
                News();
                Say("the city button appears");
            }
            if (cityButtonMinute_ >= 0 && Minutes() - lastCity_ >= kCityEvery) VisitCity();
        }
        if (!outcome_.finished) Say("stopped: the time is up in city %d", stage);
        Shutdown();
        outcome_.longestQuiet = std::max(outcome_.longestQuiet, Minutes() - lastNews_);
        return outcome_;
    }

  private:
    bool Launch() {
        dn::SetDateOverride(dn::LocalDate{2027, 3, 5});
        deepnib::AppOptions options;
        options.headless = true;
        options.contentDir = gContentDir;
        options.dataDir = dataDir_;
        options.seed = uint64_t(seed_) * 1000 + uint64_t(launches_);
        options.seedGiven = true;
        options.adsMode = kind_.watchesAds ? "fill" : "nofill";
        app_ = std::make_unique<deepnib::GameApp>(options);
        std::string error;
        if (!app_->Start(error)) {
            std::fprintf(stderr, "pacing_bot: seed %d: %s\n", seed_, error.c_str());
            app_.reset();
            return false;
        }
        ++launches_;
        app_->SetFrameRunner([this] {
            app_->Frame(1.f / 60.f);
            ++frames_;
        });
        dn::Trace::SetSink([](std::string_view kind, std::string_view name, const nlohmann::json&) {
            if (!gHappenings || kind != "event") return;
            if (name == "OnCrash") ++gHappenings->crashes;
            if (name == "OnFoundTreasure" || name == "OnUnlockBuild") gHappenings->news = true;
        });
        gHappenings = &happenings_;
        launchedAt_ = Minutes();
        if (last_.is_null()) last_ = State();
        Run("wait 1\n");
        return true;
    }

    void Shutdown() {
        if (!app_) return;
        app_->Quit();
        app_.reset();
        dn::Trace::SetSink({});
        gHappenings = nullptr;
        dn::ProcessState::ResetAll();
    }

    void Relaunch() {
        Shutdown();
        Launch();
    }

    double Minutes() const { return double(frames_) / 3600.0; }
    Json State() { return deepnib::BuildStateLine(*app_); }

    __attribute__((format(printf, 2, 3))) void Say(const char* format, ...) {
        if (!log_) return;
        std::printf("%-10s seed %3d  minute %6.1f  ", kind_.name, seed_, Minutes());
        va_list args;
        va_start(args, format);
        std::vprintf(format, args);
        va_end(args);
        std::printf("\n");
    }

    void Run(const std::string& text) {
        std::string error;
        auto commands = deepnib::ParseScript(text, false, error);
        if (!commands) {
            std::fprintf(stderr, "pacing_bot: %s\n", error.c_str());
            return;
        }
        deepnib::RunScript(*commands, *app_);
        Look();
    }

    void News() {
        outcome_.longestQuiet = std::max(outcome_.longestQuiet, Minutes() - lastNews_);
        lastNews_ = Minutes();
    }

    // Compares the state with the last look: purchases, a deeper layer, a new city, and what the trace saw.
    void Look() {
        const Json s = State();
        int bought = 0;
        for (const char* level : {"powerUpIndex", "staminaIndex", "incomeIndex"})
            bought += std::max(0, int(s[level]) - int(last_[level]));
        if (s["stage"] != last_["stage"]) bought = 0;
        const bool deeper = int(s["activeLootLevel"]) > int(last_["activeLootLevel"]);
        const bool zone = s["newAreaAvailable"] == true && last_["newAreaAvailable"] != true;
        if (bought > 0 && Minutes() <= kFirstMinutes) outcome_.earlyPurchases += bought;
        if (deeper)
            Say("layer %d reached (best depth %.0f)", int(s["activeLootLevel"]), double(s["highScoreDepth"]));
        if (bought > 0)
            Say("bought %d: size %d, heat %d, income %d; money %.0f", bought, int(s["powerUpIndex"]),
                int(s["staminaIndex"]), int(s["incomeIndex"]), double(s["money"]));
        if (bought > 0 || deeper || zone || s["stage"] != last_["stage"] || happenings_.news) News();
        happenings_.news = false;
        last_ = s;
    }

    bool OnScreen(const char* name) { return app_->ui().ElementCenter(name).has_value(); }

    // A person sits through a full-screen ad, closes the review prompt, takes the daily gift and goes on past
    // the city-complete card.
    void Dismiss() {
        for (int i = 0; i < 120 && State()["adVisible"] == true; ++i) Run("wait 0.5\n");
        if (OnScreen("NotNow")) app_->Press("NotNow");
        if (OnScreen("CityCompleteContinue")) {
            app_->Press("CityCompleteContinue");
            Run("wait 0.5\n");  // the card shrinks away
        }
        const Json s = State();
        if (s["dailyGiftOpen"] == true) {
            // Only the day's gift button is enabled; a press on the others does nothing.
            for (int i = 1; i <= 7; ++i) app_->Press("RewardButton" + std::to_string(i));
            Run("wait 0.6\n");
            if (State()["dailyGiftOpen"] == true) app_->Press("DailyRewardExit");
            Run("wait 0.6\n");
        }
    }

    void DigAMinute() {
        const std::string slice =
            "tap " + std::to_string(kind_.tapRate) + " " + std::to_string(kSlice) + "\n";
        const int slices = int(60.0 / kSlice);
        for (int i = 0; i < slices; ++i) {
            happenings_.crashes = 0;
            Dismiss();
            Run(slice);
            if (!kind_.buysAll && happenings_.crashes > 0) BuyCheapest();
        }
        if (kind_.buysAll) BuyAll();
        Dismiss();
    }

    bool Saving() { return SavingForTheZone(State()) || SavingForTheNextCity(State()); }

    void BuyAll() {
        if (Saving()) return;
        for (int round = 0; round < 3; ++round)
            for (const char* button : {"ButtonIncome", "ButtonStamina", "ButtonPower"}) app_->Press(button);
        if (!kind_.watchesAds) return;
        for (const char* free : {"RWSizeUpButton", "RWStaminaButton", "RWIncomeButton"})
            if (OnScreen(free)) {
                app_->Press(free);
                Run("wait 1\n");  // the ad, then the hop of the upgrade
            }
    }

    void BuyCheapest() {
        if (Saving()) return;
        const UIManager* ui = UIManager::Instance();
        if (!ui) return;
        const double money = State()["money"];
        const char* cheapest = nullptr;
        int best = 0;
        for (const auto& [button, price] :
             {std::pair{"ButtonIncome", ui->IncomePrice()}, std::pair{"ButtonStamina", ui->StaminaPrice()},
              std::pair{"ButtonPower", ui->AtLastPen() ? nullptr : ui->PowerUpPrice()}}) {
            if (price && *price <= money && (!cheapest || *price < best)) {
                cheapest = button;
                best = *price;
            }
        }
        if (cheapest) app_->Press(cheapest);
    }

    // Once every site outside the new zone is built, the money goes to the zone rather than to upgrades.
    static bool SavingForTheZone(const Json& s) {
        if (s["newAreaAvailable"] == true) return false;
        for (const Json& site : s["sites"])
            if (site["open"] == true && site["purchased"] != true) return false;
        return true;
    }

    // With every site built the upgrades are lost at the move, so the money goes to the next city's price.
    static bool SavingForTheNextCity(const Json& s) { return AllBuilt(s) && s["stage"] == 1; }

    static bool AllBuilt(const Json& s) {
        if (s["sites"].empty()) return false;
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
        app_->Press("CityViewButton");
        Run("wait 2.2\n");
        Dismiss();
        Run("wait 1\n");
        const size_t sites = State()["sites"].size();
        for (size_t index = 0; index < sites; ++index) {
            const Json before = State();
            if (!CanTake(before, before["sites"][index])) continue;
            Dismiss();
            if (!app_->Drive("Building" + std::to_string(index + 1), 40)) continue;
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
            app_->Press("NextCityButton");
            Run("wait 2\n");
            Dismiss();
            if (State()["stage"] != s["stage"]) {
                Say("next city from city %d", int(s["stage"]));
                return;
            }
        }
        if (int(s["stage"]) == kCities && AllBuilt(s)) return;
        // The car waits where it left the city, touching the mine area: a player drives out and back in.
        Dismiss();
        if (double(State()["car"]["z"]) < 10.0) Run("stick 0 1 0.5\n");
        app_->Drive("MineArea", 40);
        Run("wait 1.5\n");
        Dismiss();
    }

    void Built(const Json& s) {
        int built = 0;
        for (const Json& site : s["sites"]) built += site["purchased"] == true;
        const int stage = s["stage"];
        Say("city %d: building %d of %zu finished", stage, built, s["sites"].size());
        if (built == int(s["sites"].size()) && stage >= 1 && stage <= kCities &&
            outcome_.cityDone[size_t(stage - 1)] < 0)
            outcome_.cityDone[size_t(stage - 1)] = Minutes();
    }

    // The zone is paid once every site outside it is built, when the money covers it.
    void PayTheZone() {
        const Json s = State();
        if (s["newAreaAvailable"] == true || !SavingForTheZone(s) ||
            double(s["money"]) < double(s["newZoneCost"]))
            return;
        Dismiss();
        if (!app_->Drive("NewZone", 40)) return;
        Run("wait 3\n");
        if (State()["newAreaAvailable"] == true) Say("the new zone is paid");
    }

    const Kind& kind_;
    int seed_;
    double end_;
    std::string dataDir_;
    bool log_ = false;
    std::unique_ptr<deepnib::GameApp> app_;
    long long frames_ = 0;
    int launches_ = 0;
    double launchedAt_ = 0.0;
    double cityButtonMinute_ = -1.0;
    double lastCity_ = -100.0;
    double lastNews_ = 0.0;
    Json last_;
    Happenings happenings_;
    Outcome outcome_;
};

std::string Minute(double m) {
    char text[16];
    if (m < 0) return "-";
    std::snprintf(text, sizeof text, "%.1f", m);
    return text;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One run in a child process, so every run starts from a fresh process as a player's first launch does.
// The child writes its outcome as one JSON line to the pipe.
pid_t StartRun(const Kind& kind, int seed, double hours, bool log, int& readEnd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0) {
        close(fds[1]);
        readEnd = fds[0];
        return pid;
    }
    close(fds[0]);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("deepnib_pacing_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const Outcome o = Bot(kind, seed, hours, dir.string()).Play(log);
    std::filesystem::remove_all(dir);
    const Json line = {{"seed", o.seed},
                       {"cityDone", o.cityDone},
                       {"quiet", o.longestQuiet},
                       {"early", o.earlyPurchases},
                       {"finished", o.finished}};
    const std::string text = line.dump() + "\n";
    (void)!write(fds[1], text.data(), text.size());
    close(fds[1]);
    std::fflush(stdout);
    _exit(0);
}

Outcome ReadOutcome(int fd, int seed) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(fd);
    Outcome o;
    o.seed = seed;
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) {
        std::fprintf(stderr, "pacing_bot: the run of seed %d ended without a report\n", seed);
        return o;
    }
    for (int c = 0; c < kCities; ++c) o.cityDone[size_t(c)] = j["cityDone"][size_t(c)];
    o.longestQuiet = j["quiet"];
    o.earlyPurchases = j["early"];
    o.finished = j["finished"];
    return o;
}

std::vector<Outcome> PlayCrowd(const Kind& kind, int first, int last, double hours, int jobs, bool log) {
    std::vector<Outcome> outcomes;
    struct Running {
        pid_t pid;
        int fd;
        int seed;
    };
    std::vector<Running> running;
    int next = first;
    while (next <= last || !running.empty()) {
        while (next <= last && int(running.size()) < jobs) {
            int fd = -1;
            const pid_t pid = StartRun(kind, next, hours, log, fd);
            if (pid < 0) {
                std::fprintf(stderr, "pacing_bot: cannot start the run of seed %d\n", next);
                return outcomes;
            }
            running.push_back({pid, fd, next++});
        }
        // Runs finish in any order; the pipe of the oldest is read first, which blocks only until it ends.
        Running r = running.front();
        running.erase(running.begin());
        outcomes.push_back(ReadOutcome(r.fd, r.seed));
        waitpid(r.pid, nullptr, 0);
    }
    std::sort(outcomes.begin(), outcomes.end(),
              [](const Outcome& a, const Outcome& b) { return a.seed < b.seed; });
    return outcomes;
}

void PrintTable(const Kind& kind, const std::vector<Outcome>& outcomes) {
    std::printf("%-10s %4s %7s %7s %7s %7s %7s %7s %6s %8s\n", "kind", "seed", "city1", "city2", "city3",
                "c2 len", "c3 len", "quiet", "buys10", "finished");
    for (const Outcome& o : outcomes) {
        const auto length = [&](int c) {
            const double a = o.cityDone[size_t(c - 1)], b = o.cityDone[size_t(c)];
            return a < 0 || b < 0 ? -1.0 : b - a;
        };
        std::printf("%-10s %4d %7s %7s %7s %7s %7s %7s %6d %8s\n", kind.name, o.seed,
                    Minute(o.cityDone[0]).c_str(), Minute(o.cityDone[1]).c_str(),
                    Minute(o.cityDone[2]).c_str(), Minute(length(1)).c_str(), Minute(length(2)).c_str(),
                    Minute(o.longestQuiet).c_str(), o.earlyPurchases, o.finished ? "yes" : "NO");
    }
}

void PrintSummary(const Kind& kind, const std::vector<Outcome>& outcomes) {
    std::vector<double> city1, later, end, quiet, buys;
    int never = 0;
    for (const Outcome& o : outcomes) {
        if (o.cityDone[0] >= 0) city1.push_back(o.cityDone[0]);
        for (int c = 1; c < kCities; ++c)
            if (o.cityDone[size_t(c - 1)] >= 0 && o.cityDone[size_t(c)] >= 0)
                later.push_back(o.cityDone[size_t(c)] - o.cityDone[size_t(c - 1)]);
        if (o.finished) end.push_back(o.cityDone[kCities - 1]);
        quiet.push_back(o.longestQuiet);
        buys.push_back(o.earlyPurchases);
        never += !o.finished;
    }
    const auto range = [](const std::vector<double>& v) {
        if (v.empty()) return std::string("-");
        return Minute(*std::min_element(v.begin(), v.end())) + "-" +
               Minute(*std::max_element(v.begin(), v.end()));
    };
    std::printf("%-10s %4zu %6d %7s %11s %11s %7s %11s %5s %7s\n", kind.name, outcomes.size(), never,
                Minute(Median(city1)).c_str(), range(later).c_str(), range(end).c_str(),
                Minute(Median(end)).c_str(), range(quiet).c_str(), Minute(Median(buys)).c_str(),
                range(buys).c_str());
}

bool ParseSeeds(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    try {
        first = std::stoi(text.substr(0, dash));
        last = dash == std::string::npos ? first : std::stoi(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return first >= 0 && last >= first;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Plays the whole game headless as a crowd of players and prints how each run went"};
    std::string kindName = "steady";
    std::string seeds = "1-20";
    double hours = 8.0;
    int jobs = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    bool log = false;
    cli.add_option("--kind", kindName, "steady, lazy, half-rate, ad-watcher, relauncher or all");
    cli.add_option("--seeds", seeds, "the seeds to play, as A-B or one number");
    cli.add_option("--hours", hours, "the game time one run may take at most")->check(CLI::PositiveNumber);
    cli.add_option("--jobs", jobs, "runs played at once")->check(CLI::PositiveNumber);
    cli.add_option("--content-dir", gContentDir, "the content to play (default: the source tree's)")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--log", log, "print each run's milestones as they happen");
    CLI11_PARSE(cli, argc, argv);

    int first = 0, last = 0;
    if (!ParseSeeds(seeds, first, last)) {
        std::fprintf(stderr, "pacing_bot: --seeds takes A-B or one number, not \"%s\"\n", seeds.c_str());
        return 2;
    }
    std::vector<const Kind*> kinds;
    for (const Kind& k : kKinds)
        if (kindName == "all" || kindName == k.name) kinds.push_back(&k);
    if (kinds.empty()) {
        std::fprintf(
            stderr,
            "pacing_bot: no player kind \"%s\" (steady, lazy, half-rate, ad-watcher, relauncher, all)\n",
            kindName.c_str());
        return 2;
    }

    std::vector<std::pair<const Kind*, std::vector<Outcome>>> results;
    for (const Kind* k : kinds) {
        results.emplace_back(k, PlayCrowd(*k, first, last, hours, jobs, log));
        PrintTable(*k, results.back().second);
    }
    std::printf("\n%-10s %4s %6s %7s %11s %11s %7s %11s %5s %7s\n", "kind", "runs", "never", "city1",
                "later city", "whole game", "median", "quiet", "buys", "range");
    int never = 0;
    for (const auto& [k, outcomes] : results) {
        PrintSummary(*k, outcomes);
        for (const Outcome& o : outcomes) never += !o.finished;
    }
    std::printf("\nruns that never finish within %g hours: %d\n", hours, never);
    return 0;
}
