#pragma once
// The store review seam: a client asks for a review flow, an operation that completes later with review
// information or an error code (0 = none), then launches the flow with that information, an operation that
// completes later and shows the store's rating prompt. The service alone decides whether a prompt appears.
//
// StoreReviewService is the built-in service, a WorldSystem: its operations complete after a latency of
// real (unscaled) frame time, and the prompt it shows is an in-game panel whose state the kit's review
// screen reads. Whether requests fail follows the process-wide StoreReviewModes, so a script or a test can
// make them fail at any time. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WorldSystem.h"

namespace dn {

enum class ReviewMode { Ok, Error };

class StoreReviewModes {
  public:
    static void Set(ReviewMode mode);  // read when a request completes
    static ReviewMode Get();
    static void Reset();  // ok
};
bool ParseReviewMode(std::string_view text, ReviewMode& out);  // "ok", "error"

struct ReviewInfo {
    std::string token;  // opaque; valid for one launch
};

// One operation. `done` turns true once, in the service's Update; `error` and `info` are final then.
struct ReviewOperation {
    bool done = false;
    int error = 0;
    ReviewInfo info;  // of a successful request
};

class StoreReviewService;

class StoreReviewClient {
  public:
    static constexpr int kErrorUnavailable = 1;  // the store cannot be reached (or the service is gone)
    static constexpr int kErrorInvalidInfo = 2;  // a launch with information the service did not give

    StoreReviewClient() = default;  // not connected: every operation completes at once with an error
    std::shared_ptr<const ReviewOperation> RequestReviewFlow();
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

  private:
    friend class StoreReviewService;
    struct Core;
    explicit StoreReviewClient(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    std::weak_ptr<Core> core_;
};

class StoreReviewService : public WorldSystem {
  public:
    explicit StoreReviewService(float latencySeconds = 0.4f);
    ~StoreReviewService() override;

    StoreReviewClient CreateClient();

    bool PromptVisible() const;
    // The player's answer on the prompt: 1 to 5 stars, or 0 for "not now". Closes the prompt.
    void ClosePrompt(int stars);
    int promptsShown() const;
    int lastRating() const;  // -1 until the player answered a prompt

    void Update(World& world) override;  // completes the operations whose latency ran out

  private:
    std::shared_ptr<StoreReviewClient::Core> core_;
};

}  // namespace dn
