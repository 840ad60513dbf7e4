#pragma once
// A screen of the game as a player reaches it, filmed for checks on what it shows: a fresh headless game
// (seed 3, no ad fill, the review answering with an error) on the authored record with `save` over it,
// `patch` applied, and `script` played after "date 2027-03-05". `eachFrame`, when given, runs after every
// frame of the script, to look at the screen as it goes by. `language` is the run's ("": English), and
// `area` the screen the interface lays out on (none: the reference portrait screen).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/SceneView.h"
#include "app/core/GameApp.h"
#include "app/core/Script.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace deepnib::test {

// The script most city screens start from: into the city view, the day's gift closed, the camera settled.
inline const std::string kIntoCity = "wait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\nwait 2\n";

// The first city with every site but the first built: driving into the first finishes it.
inline void AllButOneSiteBuilt(nlohmann::json& record) {
    auto& purchased = record["levels"][0]["BuildingPurchased"];
    for (size_t i = 0; i < purchased.size(); ++i) purchased[i] = i > 0;
}

class FilmedScreen {
  public:
    FilmedScreen(const nlohmann::json& save, void (*patch)(nlohmann::json&), const std::string& script,
                 std::function<void(GameApp&)> eachFrame = {}, const std::string& language = "",
                 std::optional<dn::ScreenArea> area = {}) {
        nlohmann::json record =
            nlohmann::json::parse(std::ifstream(DEEPNIB_CONTENT_DIR "/config/GameData.json"));
        record.update(save);
        if (patch) patch(record);
        std::ofstream(folder_.path() + "/GameData.txt") << record.dump();
        AppOptions options;
        options.headless = true;
        options.contentDir = DEEPNIB_CONTENT_DIR;
        options.dataDir = folder_.path();
        options.seed = 3;
        options.adsMode = "nofill";
        options.review = "error";
        options.language = language;
        app_ = std::make_unique<GameApp>(options);
        std::string error;
        started_ = app_->Start(error);
        EXPECT_TRUE(started_) << error;
        if (!started_) return;
        if (area) app_->ui().SetScreenArea(*area);
        app_->SetFrameRunner([this, eachFrame] {
            app_->Frame(1.f / 60.f);
            if (eachFrame) eachFrame(*app_);
        });
        auto commands = ParseScript("date 2027-03-05\n" + script, false, error);
        EXPECT_TRUE(commands) << error;
        if (commands) RunScript(*commands, *app_);
        view_ = std::make_unique<SceneView>(app_->world(), app_->ui());
    }
    ~FilmedScreen() {
        view_.reset();
        if (started_) app_->Quit();
    }

    bool started() const { return started_; }
    GameApp& app() { return *app_; }
    // The interface as the renderer gets it, in draw order; empty when the game did not start.
    const std::vector<dn::UiElement>& Interface() { return view_ ? view_->Build().ui : empty_; }

  private:
    dn::test::TempDir folder_{"dn_screen"};
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<SceneView> view_;
    std::vector<dn::UiElement> empty_;
    bool started_ = false;
};

}  // namespace deepnib::test
