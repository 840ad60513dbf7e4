// Plays the real executable in a window on a headless GL driver and looks at what it drew: a scripted
// minute in the mine, with screenshots taken by the script and by --screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/WindowRunner.h"
#include "app/core/GameApp.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace deepnib {
namespace {

namespace fs = std::filesystem;

constexpr glm::ivec2 kWindow{540, 960};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Image LoadPng(const fs::path& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data) return {};
    image.rgb.assign(data, data + size_t(image.width) * size_t(image.height) * 3);
    stbi_image_free(data);
    return image;
}

int Luma(glm::ivec3 c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// Share of the box's pixels that stand out from its most common colour: ink on a panel, a scene on a sky.
double InkShare(const Image& image, glm::ivec4 box) {
    std::map<int, int> histogram;
    for (int y = box.y; y < box.y + box.w; ++y)
        for (int x = box.x; x < box.x + box.z; ++x) {
            const glm::ivec3 c = image.At(x, y) / 16;
            ++histogram[(c.r << 8) | (c.g << 4) | c.b];
        }
    const auto common = std::max_element(histogram.begin(), histogram.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const glm::ivec3 background((common->first >> 8) & 15, (common->first >> 4) & 15, common->first & 15);
    int ink = 0;
    for (int y = box.y; y < box.y + box.w; ++y)
        for (int x = box.x; x < box.x + box.z; ++x) {
            const glm::ivec3 d = glm::abs(image.At(x, y) / 16 - background);
            ink += std::max({d.r, d.g, d.b}) >= 4;
        }
    return double(ink) / double(box.z * box.w);
}

// Distinct colours of the box at 4 bits a channel.
int ColourCount(const Image& image, glm::ivec4 box) {
    std::vector<bool> seen(4096);
    int count = 0;
    for (int y = box.y; y < box.y + box.w; ++y)
        for (int x = box.x; x < box.x + box.z; ++x) {
            const glm::ivec3 c = image.At(x, y) / 16;
            const int key = (c.r << 8) | (c.g << 4) | c.b;
            if (!seen[key]) count += 1;
            seen[key] = true;
        }
    return count;
}

// Mean absolute difference of two shots over the box, 0..255.
double MeanDifference(const Image& a, const Image& b, glm::ivec4 box) {
    double sum = 0.0;
    for (int y = box.y; y < box.y + box.w; ++y)
        for (int x = box.x; x < box.x + box.z; ++x) sum += std::abs(Luma(a.At(x, y)) - Luma(b.At(x, y)));
    return sum / double(box.z * box.w);
}

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// How this machine makes a GL context without a display: SDL's offscreen driver on Mesa's llvmpipe, or an
// X server of its own under xvfb-run. Decided once, by opening the real executable's window.
class HeadlessRoute {
  public:
    static const HeadlessRoute& Get() {
        static const HeadlessRoute route;
        return route;
    }

    bool Works() const { return !prefix_.empty(); }
    const std::string& Name() const { return name_; }
    const std::string& Tried() const { return tried_; }

    // Runs the executable with `args` in `folder`, its own data folder and seed, on this route; `wrapper`
    // goes right before the executable.
    Outcome Run(const fs::path& folder, const std::string& args, const std::string& wrapper = "") const {
        return RunWith(prefix_ + wrapper, folder, args);
    }

  private:
    HeadlessRoute() {
        const fs::path folder = probeFolder_.path();
        // Mesa's software driver leaks on every context it tears down and is unloaded before the leak check
        // runs, so its reports name no module to suppress. The window glue's own code is leak-checked
        // in-process by the other tests of this binary.
        const std::string common = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
        const std::pair<const char*, std::string> routes[] = {
            {"SDL's offscreen driver on Mesa's llvmpipe",
             "env " + common + "SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "},
            {"xvfb-run", "xvfb-run -a -s '-screen 0 1080x1920x24' env " + common +
                             "SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 "},
        };
        for (const auto& [name, prefix] : routes) {
            const Outcome probe = RunWith(prefix, folder, "--frames 2");
            tried_ += std::string(tried_.empty() ? "" : "; ") + name + " (exit " +
                      std::to_string(probe.exitCode) + ")";
            if (probe.exitCode == kNoWindowExitCode || probe.exitCode == 127) continue;  // 127: no xvfb-run
            name_ = name;
            prefix_ = prefix;
            break;
        }
        fs::remove_all(folder);
    }

    static Outcome RunWith(const std::string& prefix, const fs::path& folder, const std::string& args) {
        const std::string command = "cd '" + folder.string() + "' && " + prefix +
                                    "'" DEEPNIB_EXE "' --data-dir data --seed 7 " + args +
                                    " >stdout.txt 2>stderr.txt";
        Outcome outcome;
        const int status = std::system(command.c_str());
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadAll(folder / "stdout.txt");
        outcome.err = ReadAll(folder / "stderr.txt");
        return outcome;
    }

    std::string name_;
    dn::test::TempDir probeFolder_{"dn_window_route"};
    std::string prefix_;
    std::string tried_;
};

class WindowRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const HeadlessRoute& route = HeadlessRoute::Get();
        if (!route.Works())
            GTEST_SKIP() << "no OpenGL 3.3 context could be made without a display; tried " << route.Tried()
                         << ". Install Mesa's software driver (libgl1-mesa-dri) or xvfb.";
        RecordProperty("gl_route", route.Name());
    }
    void TearDown() override {
        if (!HasFailure()) return;
        folder_.Keep();  // the screenshots and logs of a failed run stay for a look
        std::printf("the failed run's files are in %s\n", folder.c_str());
    }

    Outcome Play(const std::string& script, const std::string& args = "") {
        std::ofstream(folder / "play.script") << script;
        return HeadlessRoute::Get().Run(folder, "--script play.script " + args);
    }

    dn::test::TempDir folder_{"dn_window"};
    const fs::path folder{folder_.path()};
};

// Where an interface element lies in the window, found by laying out the game's own HUD.
glm::ivec4 ElementBox(const fs::path& dataDir, const std::string& name) {
    AppOptions options;
    options.headless = true;
    options.contentDir = DEEPNIB_CONTENT_DIR;
    options.dataDir = dataDir.string();
    options.seed = 7;
    options.adsMode = "none";
    GameApp app(options);
    std::string error;
    if (!app.Start(error)) {
        ADD_FAILURE() << error;
        return {};
    }
    app.RunFrames(10);
    dn::GameObject* object = app.world().FindObjectByName(name);
    dn::RectTransform* rect = object ? object->GetComponent<dn::RectTransform>() : nullptr;
    if (!rect) {
        ADD_FAILURE() << "the HUD has no element " << name;
        return {};
    }
    // The reference width fills the window (540 / 1080), and the portrait aspects match.
    const glm::vec4 box = rect->WorldRect().AsVec4() * 0.5f;
    app.Quit();
    return glm::ivec4(glm::floor(glm::vec2(box.x, box.y)), glm::ceil(glm::vec2(box.z, box.w)));
}

std::vector<nlohmann::json> StateLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() == '{') lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(WindowRunTest, ATimedScreenshotIsTheWindowAtThatTime) {
    const Outcome run = HeadlessRoute::Get().Run(folder, "--seconds 1.5 --screenshot early.png --at 0.5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Image shot = LoadPng(folder / "early.png");
    ASSERT_EQ(shot.width, kWindow.x) << "no screenshot was written: " << run.err;
    EXPECT_EQ(shot.height, kWindow.y);
    EXPECT_GT(ColourCount(shot, {0, 0, kWindow.x, kWindow.y}), 40) << "a blank frame";

    // A time the run never reaches is reported, and the run still ends well.
    const Outcome late = HeadlessRoute::Get().Run(folder, "--frames 3 --screenshot late.png --at 60");
    EXPECT_EQ(late.exitCode, 0) << late.err;
    EXPECT_FALSE(fs::exists(folder / "late.png"));
    EXPECT_NE(late.err.find("the run ended before"), std::string::npos) << late.err;
}

// A window run prints only our own prefixed lines, whatever the sound hardware: SDL's dummy driver, and
// ALSA with no card (as in a container or a CI machine), whose library once printed eight lines of its own.
TEST_F(WindowRunTest, AWindowRunPrintsNothingButItsOwnLinesWithOrWithoutASoundCard) {
    for (const char* driver : {"dummy", "alsa"}) {
        SCOPED_TRACE(driver);
        const Outcome run = HeadlessRoute::Get().Run(folder, "--frames 30",
                                                     std::string("env SDL_AUDIODRIVER=") + driver + " ");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::istringstream lines(run.err);
        int warnings = 0;
        for (std::string line; std::getline(lines, line);) {
            const bool ours = line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0;
            EXPECT_TRUE(ours) << "a line not of the game's own: " << line;
            warnings += line.find("audio") != std::string::npos;
        }
        EXPECT_LE(warnings, 1) << "a missing sound device is one warning: " << run.err;
    }
}

TEST_F(WindowRunTest, ClosingTheWindowEndsAScriptedRun) {
    // SDL turns the terminate signal into the window's quit, as a desktop does on closing it. The script
    // would play for ten minutes; the run must end within moments of the close, and end well.
    std::ofstream(folder / "long.script") << "wait 600\ntap 6 30\npress SizeButton\nwait 600\n";
    const auto begun = std::chrono::steady_clock::now();
    const Outcome run = HeadlessRoute::Get().Run(folder, "--script long.script",
                                                 "timeout --preserve-status -k 60 -s TERM 6 ");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(seconds, 50.0);
}

TEST_F(WindowRunTest, AScriptedMinuteInTheMineDrawsTheDescentAndTheHud) {
    // Dig until the pen overheats and flies home, four times, each run going deeper down the shaft the
    // runs before it cut; shots at the start, after the first dig, mid-minute and at the end.
    const Outcome run = Play(
        "wait 2\n"
        "state\n"
        "screenshot start.png\n"
        "tap 6 3\n"
        "state\n"
        "screenshot digging.png\n"
        "wait 7\n"
        "tap 6 4\n"
        "wait 7\n"
        "tap 6 4.5\n"
        "state\n"
        "screenshot deeper.png\n"
        "wait 7\n"
        "tap 6 4.5\n"
        "wait 10\n"
        "state\n"
        "screenshot late.png\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> states = StateLines(run.out);
    ASSERT_EQ(states.size(), 4u) << run.out;

    const char* names[] = {"start.png", "digging.png", "deeper.png", "late.png"};
    std::vector<Image> shots;
    for (const char* name : names) {
        shots.push_back(LoadPng(folder / name));
        ASSERT_EQ(shots.back().width, kWindow.x) << name << " was not written: " << run.err;
        ASSERT_EQ(shots.back().height, kWindow.y) << name;
    }

    const glm::ivec4 whole{0, 0, kWindow.x, kWindow.y};
    const glm::ivec4 money = ElementBox(folder / "layout", "MoneyText");
    ASSERT_GT(money.z * money.w, 0);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_GT(ColourCount(shots[i], whole), 60) << names[i] << " looks blank";
        EXPECT_GT(InkShare(shots[i], whole), 0.2) << names[i] << " is mostly one colour";
        EXPECT_GT(InkShare(shots[i], money), 0.04)
            << names[i] << ": no money text at " << money.x << "," << money.y;
    }

    // The digger went down, deeper with each run, and the camera with it: the middle of the screen (between
    // the HUD bars) shows another part of the mine.
    const auto best = [&states](size_t i) { return states[i]["highScoreDepth"].get<float>(); };
    EXPECT_LT(best(1), best(0) - 1.f);
    EXPECT_LT(best(2), best(1) - 1.f);
    EXPECT_LE(best(3), best(2));
    const glm::ivec4 scene{0, kWindow.y / 4, kWindow.x, kWindow.y / 3};
    EXPECT_GT(MeanDifference(shots[0], shots[1], scene), 6.0) << "the scene did not change as the pen dug";
    EXPECT_GT(MeanDifference(shots[0], shots[2], scene), 6.0);
}

// Writes a save with `stock` of every material into a run folder's data folder, so the city button shows
// at once and a site can take what it needs.
void WriteCityPlayer(const fs::path& folder, int stock) {
    std::ifstream in(DEEPNIB_CONTENT_DIR "/config/GameData.json");
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(in);
    for (auto& amount : record["MinesAmount"]) amount = stock;
    record["MinesAmount"][0] = std::max(stock, 200);  // the city button needs more than 120 of the first
    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "GameData.txt") << record.dump() << "\n";
}

TEST_F(WindowRunTest, DrivingIntoASiteTheHouseGrowsOnScreen) {
    // The same drive twice to the fifth site, which takes none of the first material: once with nothing else
    // in stock, so it stays a bare plot, and once with enough for part of it. The purchase camera has
    // settled on the house in both shots.
    const std::string script =
        "ads nofill\nreview error\ndate 2027-03-05\nwait 1\npress CityViewButton\nwait 2\n"
        "press DailyRewardExit\nwait 1\ndrive Building5 20\nwait 3\nstate\nscreenshot site.png\nquit\n";
    const fs::path bare = folder / "bare", growing = folder / "growing";
    Image shots[2];
    int index = 0;
    for (const auto& [run, stock] : {std::pair{bare, 0}, std::pair{growing, 20}}) {
        fs::create_directories(run);
        WriteCityPlayer(run, stock);
        std::ofstream(run / "play.script") << script;
        const Outcome outcome = HeadlessRoute::Get().Run(run, "--script play.script");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::vector<nlohmann::json> states = StateLines(outcome.out);
        ASSERT_EQ(states.size(), 1u) << outcome.out;
        EXPECT_EQ(states[0]["camera"], "CMPurchaseRight") << "the car stands in the site";
        const nlohmann::json& site = states[0]["sites"][4];
        EXPECT_FALSE(site["purchased"]);
        shots[index] = LoadPng(run / "site.png");
        ASSERT_EQ(shots[index].width, kWindow.x) << "site.png was not written: " << outcome.err;
        for (const auto& count : site["counts"]) EXPECT_EQ(count.get<int>() > 0, index == 1) << outcome.out;
        ++index;
    }
    // The house stands to the right of the car in the purchase view, between the HUD's bars.
    const glm::ivec4 house{kWindow.x / 2, kWindow.y / 5, kWindow.x / 2, kWindow.y * 2 / 5};
    EXPECT_GT(MeanDifference(shots[0], shots[1], house), 4.0) << "the house did not grow on screen";
}

TEST_F(WindowRunTest, AFingerHeldOnTheClayLeavesADentOnScreen) {
    // Two runs alike in all but where the finger is held for a fifth of a second: on the left mound by the
    // mine's mouth, or on the middle of the touch area. Either starts a dig the same way, so the pictures
    // differ only where the clay was dented.
    const fs::path onClay = folder / "clay", beside = folder / "beside";
    const std::string head = "ads nofill\nreview error\ndate 2027-03-05\nwait 1\n";
    const std::string scripts[2] = {
        head + "hold MoundLeft 0.2\nscreenshot after.png\nstate\nquit\n",
        head + "down 540 1250\nframes 12\nup\nscreenshot after.png\nstate\nquit\n"};
    Image shots[2];
    std::vector<nlohmann::json> states[2];
    const fs::path runs[2] = {onClay, beside};
    for (int i = 0; i < 2; ++i) {
        fs::create_directories(runs[i]);
        std::ofstream(runs[i] / "play.script") << scripts[i];
        const Outcome outcome = HeadlessRoute::Get().Run(runs[i], "--script play.script");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        states[i] = StateLines(outcome.out);
        ASSERT_EQ(states[i].size(), 1u) << outcome.out;
        shots[i] = LoadPng(runs[i] / "after.png");
        ASSERT_EQ(shots[i].width, kWindow.x) << "after.png was not written: " << outcome.err;
    }
    EXPECT_GT(states[0][0]["dents"]["MoundLeft"]["moved"].get<int>(), 0);
    EXPECT_EQ(states[1][0]["dents"]["MoundLeft"]["moved"].get<int>(), 0);
    EXPECT_EQ(states[0][0]["gameStarted"], states[1][0]["gameStarted"]) << "both fingers started the dig";
    // The left mound shows at the left edge, level with the pen's tip; the right half of the screen is alike.
    const glm::ivec4 leftMound{0, kWindow.y * 2 / 5, kWindow.x / 4, kWindow.y / 6};
    const glm::ivec4 rightHalf{kWindow.x / 2, kWindow.y / 5, kWindow.x / 2, kWindow.y / 2};
    EXPECT_GT(MeanDifference(shots[0], shots[1], leftMound), 3.0) << "no dent on screen";
    EXPECT_LT(MeanDifference(shots[0], shots[1], rightHalf), 0.5) << "the runs differ beyond the mound";
}

}  // namespace
}  // namespace deepnib
