/*
 * Runs simulated store reviews in which requests and launches wait in one pending list until
 * Update has counted their latency down. A finished request issues a one-time token; a launch
 * spends that token when called and raises the prompt when its wait ends. Service and clients
 * share a Core, but clients hold it weakly, so they get errors once the service is gone.
 */
#include "platform/store/StoreReview.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/World.h"

namespace dn {

namespace {
ReviewMode& CurrentMode() {
    static ReviewMode mode = ReviewMode::Ok;
    return mode;
}
}  // namespace

void StoreReviewModes::Set(ReviewMode mode) {
    CurrentMode() = mode;
}
ReviewMode StoreReviewModes::Get() {
    return CurrentMode();
}
void StoreReviewModes::Reset() {
    CurrentMode() = ReviewMode::Ok;
}

// The match is exact, and out keeps its value when the text is unknown.
bool ParseReviewMode(std::string_view text, ReviewMode& out) {
    if (text == "ok")
        out = ReviewMode::Ok;
    else if (text == "error")
        out = ReviewMode::Error;
    else
        return false;
    return true;
}

struct StoreReviewClient::Core {
    struct Pending {
        // Shared with the caller, who polls it for done.
        std::shared_ptr<ReviewOperation> op;
        bool launch = false;
        float wait = 0.f;
    };
    float latency = 0.4f;
    std::vector<Pending> pending;
    // A list, since several requests may complete before one of them is launched.
    std::vector<std::string> issued;  // tokens given out and not yet launched
    int nextToken = 1;
    bool promptVisible = false;
    int promptsShown = 0;
    int lastRating = -1;
};

namespace {
// Completed before it is returned, because no Update would ever finish an operation without a
// service.
std::shared_ptr<const ReviewOperation> Failed(int error) {
    auto op = std::make_shared<ReviewOperation>();
    op->done = true;
    op->error = error;
    return op;
}
}  // namespace

std::shared_ptr<const ReviewOperation> StoreReviewClient::RequestReviewFlow() {
    auto core = core_.lock();
    if (!core) return Failed(kErrorUnavailable);
    auto op = std::make_shared<ReviewOperation>();
    // Starts at the full latency; the review mode is not consulted until the wait ends.
    core->pending.push_back({op, false, core->latency});
    return op;
}

std::shared_ptr<const ReviewOperation> StoreReviewClient::LaunchReviewFlow(const ReviewInfo& info) {
    auto core = core_.lock();
    if (!core) return Failed(kErrorUnavailable);
    auto op = std::make_shared<ReviewOperation>();
    auto it = std::find(core->issued.begin(), core->issued.end(), info.token);
    if (info.token.empty() || it == core->issued.end()) {
        // The error is already set here, but done stays false until the latency has passed, as for
        // a good launch.
        op->error = kErrorInvalidInfo;
    } else {
        // Spent at the call rather than at completion, so a second launch with the same token
        // fails even while the first still waits.
        core->issued.erase(it);
    }
    core->pending.push_back({op, true, core->latency});
    return op;
}

StoreReviewService::StoreReviewService(float latencySeconds)
    : core_(std::make_shared<StoreReviewClient::Core>()) {
    core_->latency = latencySeconds;
}

StoreReviewService::~StoreReviewService() = default;

StoreReviewClient StoreReviewService::CreateClient() {
    return StoreReviewClient(core_);
}

bool StoreReviewService::PromptVisible() const {
    return core_->promptVisible;
}

void StoreReviewService::ClosePrompt(int stars) {
    // With no prompt on screen the answer is dropped and the last rating stays.
    if (!core_->promptVisible) return;
    core_->promptVisible = false;
    core_->lastRating = stars < 0 ? 0 : stars > 5 ? 5 : stars;
    DN_INFO("store review: the player answered %d star(s)", core_->lastRating);
}

int StoreReviewService::promptsShown() const {
    return core_->promptsShown;
}

int StoreReviewService::lastRating() const {
    return core_->lastRating;
}

void StoreReviewService::Update(World& world) {
    auto& pending = core_->pending;
    if (pending.empty()) return;
    const float dt = world.time().unscaledDeltaTime;
    for (auto& p : pending) {
        // A wait of 0.4 s with frames of 0.25 s goes to 0.15, then to -0.1, and completes on the
        // second frame.
        if ((p.wait -= dt) > 0.f) continue;
        ReviewOperation& op = *p.op;
        op.done = true;
        if (!p.launch) {
            if (StoreReviewModes::Get() == ReviewMode::Error) {
                op.error = StoreReviewClient::kErrorUnavailable;
            } else {
                op.info.token = "review-" + std::to_string(core_->nextToken++);
                core_->issued.push_back(op.info.token);
            }
        } else if (op.error == 0 && !core_->promptVisible) {
            // A launch that completes while a prompt is up still succeeds, but opens and counts no
            // second one.
            core_->promptVisible = true;
            ++core_->promptsShown;
        }
    }
    // Removed after the loop, so the iteration stays valid; the caller's pointer keeps the result
    // alive.
    std::erase_if(pending, [](const auto& p) { return p.op->done; });
}

namespace {
// The variable exists only so that its initializer registers the reset at program start.
[[maybe_unused]] const bool kReviewModesRegistered =
    ProcessState::Register("store review modes", [] { StoreReviewModes::Reset(); });
}  // namespace

}  // namespace dn
