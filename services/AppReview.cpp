#include "services/AppReview.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "services/Spotlight.h"

namespace kit {

void AppReview::Awake() {
    world().DontDestroyOnLoad(&gameObject());
}

void AppReview::Start() {
    if (auto* service = world().GetSystem<dn::StoreReviewService>())
        _reviewManager = service->CreateClient();
    else
        DN_WARN(
            "AppReview: no store review service runs (the kit root brings it); review requests will fail");
}

void AppReview::CallReview() {
    if (prefs().GetInt(kReviewShownKey) != 0) return;
    StartCoroutine(Review());
    prefs().SetInt(kReviewShownKey, 1);
}

dn::Routine AppReview::Review() {
    co_await dn::WaitForSeconds(0.1f);
    auto request = _reviewManager.RequestReviewFlow();
    // The awaiters are named: GCC 12 destroys a capturing lambda made inside a co_await expression twice.
    auto requested = dn::WaitUntil([request] { return request->done; });
    co_await requested;
    if (request->error != 0) {
        DN_INFO("AppReview: the review request failed with code %d; no prompt this time", request->error);
        co_return;
    }
    _playReviewInfo = request->info;
    // The prompt never lands on a celebration or an open panel: it waits for them to end.
    auto free = [] { return Spotlight::Free(); };
    if (!Spotlight::Free()) co_await dn::WaitUntil(free);
    auto launch = _reviewManager.LaunchReviewFlow(*_playReviewInfo);
    auto launched = dn::WaitUntil([launch] { return launch->done; });
    co_await launched;
    _playReviewInfo.reset();
}

}  // namespace kit
