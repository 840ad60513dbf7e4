// The publisher kit's cost per frame: the kit root with its ads, analytics measurement and screens, idle and
// with a session report in flight to a service that never answers; and the cost of ending a session (the
// report built and posted).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/net/NetworkStatus.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiComponents.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/BVManager.h"
#include "services/RequestManager.h"
#include "services/ServiceComponents.h"

using namespace kit;

namespace {

// A loopback port that takes connections into its backlog and never answers, so a request stays in flight.
class SilentPort {
  public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
        listen(fd_, 16);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentPort() { close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A World holding only the kit root, made from the game's content, warmed up until its ads are loaded.
class KitWorld {
  public:
    explicit KitWorld(const std::string& serviceUrl) {
        static bool registered = false;
        if (!registered) {
            registered = true;
            dn::RegisterUiComponents(dn::ComponentRegistry::Instance());
            RegisterServiceComponents(dn::ComponentRegistry::Instance());
        }
        dn::SetLogSink([](dn::LogLevel, const std::string&) {});
        dn::SetNetworkOverride(true);
        dir_ = std::filesystem::temp_directory_path() / ("dn_kit_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        RequestManager::SetServiceUrlOverride(serviceUrl);
        world = std::make_unique<dn::World>(dn::WorldOptions{DEEPNIB_CONTENT_DIR, dir_.string(), 1, true});
        ui_ = std::make_unique<dn::UISystem>(*world);
        world->AddSystem(ui_.get());
        world->AddSystem(&tweens_);
        BVManager::CreateRoot(*world);
        for (int i = 0; i < 120; ++i) world->Frame(1.f / 60.f);
    }
    ~KitWorld() {
        world.reset();
        ui_.reset();
        std::filesystem::remove_all(dir_);
        RequestManager::SetServiceUrlOverride("");
        dn::SetNetworkOverride(std::nullopt);
        dn::SetLogSink({});
    }
    BVManager& kit() { return *BVManager::instance; }
    std::unique_ptr<dn::World> world;

  private:
    std::filesystem::path dir_;
    std::unique_ptr<dn::UISystem> ui_;
    dn::TweenSystem tweens_;
};

void BM_KitFrameIdle(benchmark::State& state) {
    KitWorld w("http://127.0.0.1:9/");
    for (auto _ : state) w.world->Frame(1.f / 60.f);
}
BENCHMARK(BM_KitFrameIdle);

void BM_KitFrameWithReportInFlight(benchmark::State& state) {
    SilentPort port;
    KitWorld w(port.Url());
    w.kit().OnApplicationPause(true);
    w.kit().OnApplicationPause(false);
    for (auto _ : state) w.world->Frame(1.f / 60.f);
    state.counters["in_flight"] = double(w.kit().requestManager->InFlight());
}
BENCHMARK(BM_KitFrameWithReportInFlight);

void BM_KitFrameWithAdOnScreen(benchmark::State& state) {
    KitWorld w("http://127.0.0.1:9/");
    AdsManager& ads = *w.kit().adsManager;
    for (auto _ : state) {
        if (!ads.rewardedVisible()) {
            state.PauseTiming();
            while (!ads.IsRewardBasedVideo()) w.world->Frame(1.f / 60.f);
            ads.ShowRewarded(nullptr);
            w.world->Frame(1.f / 60.f);
            state.ResumeTiming();
        }
        w.world->Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_KitFrameWithAdOnScreen);

// A whole session: counted events, one game (its counters are durable store writes), the report built and
// posted, and the frame that sees it refused.
void BM_SessionEndAndReport(benchmark::State& state) {
    KitWorld w("http://127.0.0.1:9/");
    AnalyticsManager& analytics = *w.kit().analyticsManager;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) analytics.AddCustomEvent(i, 1);
        w.kit().OnGameStarted(3);
        w.kit().OnGameFinished(true, 0.f);
        w.kit().OnApplicationPause(true);
        w.kit().OnApplicationPause(false);
        w.world->Frame(1.f / 60.f);
    }
    state.counters["in_flight"] = double(w.kit().requestManager->InFlight());
}
BENCHMARK(BM_SessionEndAndReport);

}  // namespace

BENCHMARK_MAIN();
