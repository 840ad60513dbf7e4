// In real play no world label (a money pop-up, the depth scale, the best line, a site's price) is drawn over
// the interface, over another label or past the screen's edges: the game is played frame by frame through
// the first minute, deep in the mine and in the city, and every few frames the scene is drawn and each
// label's box checked against the solid interface shapes and the other labels of that frame.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/SceneView.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/window/FilmedScreen.h"

namespace deepnib {
namespace {

using test::FilmedScreen;

struct Moment {
    const char* name;
    nlohmann::json save;
    const char* script;
};

class LabelClearanceTest : public ::testing::TestWithParam<Moment> {};

TEST_P(LabelClearanceTest, NoLabelIsDrawnOverTheInterfaceOrPastTheScreensSides) {
    dn::Window window;
    if (!window.Open({.msaaSamples = 0})) GTEST_SKIP() << dn::test::kNoGlContext;
    dn::Renderer renderer;
    ASSERT_TRUE(renderer.Init());
    const dn::ScreenCanvas& canvas = window.GetCanvas();
    const float width = float(window.GetDrawableSize().x);
    const float height = float(window.GetDrawableSize().y);
    // Made at the first sampled frame, because the game it draws does not exist until FilmedScreen
    // has created it.
    std::unique_ptr<SceneView> view;
    int frames = 0, labels = 0;
    std::vector<std::string> faults;
    const auto look = [&](GameApp& app) {
        // Each frame is counted but one in six is drawn: at steps of 1/60 s that is ten looks per
        // second of play. Once more than five faults are listed the drawing stops, which keeps a
        // failing run short.
        if (++frames % 6 != 0 || faults.size() > 5) return;
        if (!view) view = std::make_unique<SceneView>(app.world(), app.ui());
        const dn::RenderFrame& frame = view->Build();
        renderer.Draw(frame, canvas);
        // Read after Draw, so that the boxes belong to this frame. A box holds two corners, (x, y)
        // and (z, w), unlike a UiRect, whose z and w are width and height.
        const std::vector<glm::vec4>& boxes = renderer.GetLabelBoxes();
        for (size_t i = 0; i < boxes.size(); ++i) {
            const glm::vec4& box = boxes[i];
            ++labels;
            if (box.x < -1.f || box.z > width + 1.f || box.y < -1.f || box.w > height + 1.f)
                faults.push_back("frame " + std::to_string(frames) + ": a label runs off the screen");
            // Looking at earlier boxes alone takes each pair once and never a label with itself.
            // The strict comparisons let labels touch: spans 10 to 50 and 50 to 90 do not overlap.
            for (size_t j = 0; j < i; ++j) {
                const glm::vec4& o = boxes[j];
                if (box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w)
                    faults.push_back("frame " + std::to_string(frames) + ": two labels overlap at (" +
                                     std::to_string(box.x) + ", " + std::to_string(box.y) + ")");
            }
            for (const dn::UiElement& element : frame.ui) {
                const auto* rect = std::get_if<dn::UiRect>(&element);
                if (!rect || !dn::HidesWorldLabels(*rect)) continue;
                // Interface shapes are in canvas coordinates, so both corners go through ToWindow
                // before they are compared with the label boxes.
                const glm::vec2 a = canvas.ToWindow(glm::vec2(rect->rect.x, rect->rect.y));
                const glm::vec2 b =
                    canvas.ToWindow(glm::vec2(rect->rect.x + rect->rect.z, rect->rect.y + rect->rect.w));
                if (box.x < b.x && a.x < box.z && box.y < b.y && a.y < box.w)
                    faults.push_back("frame " + std::to_string(frames) + ": a label at (" +
                                     std::to_string(box.x) + ", " + std::to_string(box.y) +
                                     ") is over a shape at (" + std::to_string(a.x) + ", " +
                                     std::to_string(a.y) + ")");
            }
        }
    };
    // The constructor plays the whole script and calls look after each frame. What look captures
    // must therefore be declared above, and the counts are final once it returns.
    FilmedScreen filmed(GetParam().save, nullptr, GetParam().script, look);
    ASSERT_TRUE(filmed.started());
    // Declared before filmed, the view would otherwise be destroyed after the game it was built
    // from.
    view.reset();
    // A label counts again in each sampled frame it appears in, so this asks for enough checks,
    // not for 20 different labels.
    EXPECT_GT(labels, 20) << GetParam().name << ": labels were on screen to check";
    for (const std::string& fault : faults) ADD_FAILURE() << GetParam().name << ": " << fault;
    // Done here while the window, declared first, is still open.
    renderer.Shutdown();
}

const Moment kMoments[] = {
    {"the first minute", nlohmann::json::object(),
     "wait 1\ntap 6 14\nwait 4\ntap 6 14\nwait 4\ntap 6 14\nwait 4\n"},
    {"deep in the mine",
     {{"totalMoney", 25000},
      {"PowerUpIndex", 4},
      {"penIndex", 4},
      {"StaminaIndex", 10},
      {"IncomeIndex", 8},
      {"MinesAmount", std::vector<int>(16, 30)}},
     "wait 2\ntap 6 6\nwait 8\ntap 6 6\nwait 8\ntap 6 5\n"},
    {"the city",
     {{"MinesAmount", std::vector<int>(16, 400)}},
     "wait 1\npress CityViewButton\nwait 2\npress MineViewButton\nwait 1\n"},
    {"at the sites",
     {{"MinesAmount", std::vector<int>(16, 400)}},
     "wait 1\npress CityViewButton\nwait 2\npress DailyRewardExit\nwait 1\ndrive Building1 20\nwait 3\n"
     "drive Building4 20\nwait 3\n"},
};

// Letters and digits alone are kept for the test's name: "the city" runs as "thecity".
INSTANTIATE_TEST_SUITE_P(Moments, LabelClearanceTest, ::testing::ValuesIn(kMoments), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

}  // namespace
}  // namespace deepnib
