/*
 * Drives the store review request from the game's call to the visible prompt: a component made
 * from the AppReview template asks a StoreReviewService, and the result shows as a panel under the
 * kit root. The ReviewShown preference gates this path, since a call sets it to 1 and later calls
 * do nothing until it is cleared. The fixture tests wait by running simulated frames, not by
 * sleeping. The last test drives the client and the service directly in a bare World.
 */
#include "platform/KeyValueStore.h"
#include "services/AppReview.h"
#include "services/ReviewPrompt.h"
#include "services/Spotlight.h"
#include "tests/services/KitTestWorld.h"

using namespace kit;

namespace kit_test {
namespace {

class AppReviewTest : public KitTestWorld {
  protected:
    AppReview* Open() {
        Boot();
        world->Instantiate("AppReview", glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        Frames(1);
        return AppReview::Instance();
    }
    dn::StoreReviewService& Service() { return *world->GetSystem<dn::StoreReviewService>(); }
    dn::GameObject* Panel() { return world->FindObjectByName("BVManager")->Find("ReviewPrompt"); }
};

TEST_F(AppReviewTest, AsksOnceWhileTheFlagIsClearAndAgainAfterItIsCleared) {
    AppReview* review = Open();
    ASSERT_NE(review, nullptr);
    review->CallReview();
    // No frame runs between the two calls, so CallReview has to set the flag itself; set any
    // later, it would let this second call through.
    review->CallReview();
    EXPECT_EQ(world->prefs().GetInt("ReviewShown"), 1);
    ASSERT_TRUE(RunUntil([&] { return Service().PromptVisible(); }, 3.f));
    Frames(1);
    EXPECT_TRUE(Panel()->activeSelf()) << "the kit draws the store's prompt";
    Seconds(2.f);
    EXPECT_EQ(Service().promptsShown(), 1);
    Service().ClosePrompt(5);
    Frames(1);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_EQ(Service().lastRating(), 5);

    world->prefs().SetInt("ReviewShown", 0);
    review->CallReview();
    ASSERT_TRUE(RunUntil([&] { return Service().PromptVisible(); }, 3.f));
    EXPECT_EQ(Service().promptsShown(), 2);
}

TEST_F(AppReviewTest, FailedRequestShowsNoPromptAndUsesTheChanceUp) {
    AppReview* review = Open();
    dn::StoreReviewModes::Set(dn::ReviewMode::Error);
    review->CallReview();
    Seconds(3.f);
    EXPECT_EQ(Service().promptsShown(), 0);
    // The flag stays 1 after the failed request, so the call below is ignored even though the
    // service works again.
    EXPECT_EQ(world->prefs().GetInt("ReviewShown"), 1);
    dn::StoreReviewModes::Set(dn::ReviewMode::Ok);
    review->CallReview();
    Seconds(3.f);
    EXPECT_EQ(Service().promptsShown(), 0);
}

TEST_F(AppReviewTest, WaitsItsFirstTenthOfASecondOnGameTime) {
    AppReview* review = Open();
    // Scale 0 stops game time while frames go on: the 180 frames of the next 3 s bring the prompt
    // no closer.
    world->SetTimeScale(0.f);
    review->CallReview();
    Seconds(3.f);
    EXPECT_FALSE(Service().PromptVisible());
    world->SetTimeScale(1.f);
    EXPECT_TRUE(RunUntil([&] { return Service().PromptVisible(); }, 3.f));
}

TEST_F(AppReviewTest, ThePromptWaitsForTheSpotlight) {
    AppReview* review = Open();
    {
        // The braces matter: the hold ends with its scope, and the 1 s limit below starts from
        // there.
        Spotlight::Hold celebration;
        celebration.Take();
        review->CallReview();
        Seconds(3.f);
        EXPECT_FALSE(Service().PromptVisible()) << "no prompt over a celebration";
    }
    EXPECT_TRUE(RunUntil([&] { return Service().PromptVisible(); }, 1.f))
        << "it comes once the moment is over";
    Frames(2);
    EXPECT_FALSE(Spotlight::Free()) << "and its own panel holds the spotlight while it is up";
    Service().ClosePrompt(0);
    Frames(2);
    EXPECT_TRUE(Spotlight::Free());
}

TEST_F(AppReviewTest, SurvivesSceneLoads) {
    AppReview* review = Open();
    // The new scene lists nothing but Ground, so the same pointer after the load means the
    // component was carried over and not made again.
    std::ofstream(content / "scenes" / "City.json") << R"({"objects": [{"name": "Ground"}]})";
    ASSERT_TRUE(world->LoadSceneNow("City"));
    EXPECT_EQ(AppReview::Instance(), review);
    review->CallReview();
    EXPECT_TRUE(RunUntil([&] { return Service().PromptVisible(); }, 3.f));
}

TEST(StoreReviewService, LaunchNeedsInformationTheServiceGaveAndGoneServicesFailAtOnce) {
    dn::StoreReviewClient unconnected;
    auto op = unconnected.RequestReviewFlow();
    EXPECT_TRUE(op->done);
    EXPECT_EQ(op->error, dn::StoreReviewClient::kErrorUnavailable);

    dn::World world(dn::WorldOptions{"", "", 1, false});
    dn::StoreReviewService service(0.1f);
    world.AddSystem(&service);
    dn::StoreReviewClient client = service.CreateClient();
    auto forged = client.LaunchReviewFlow(dn::ReviewInfo{"review-99"});
    auto request = client.RequestReviewFlow();
    EXPECT_FALSE(request->done) << "operations complete later, never inside the call";
    // Ten frames of 1/60 s pass about 0.17 s, enough for both pending operations to complete.
    for (int i = 0; i < 10; ++i) world.Frame(1.f / 60.f);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, 0);
    ASSERT_TRUE(forged->done);
    EXPECT_EQ(forged->error, dn::StoreReviewClient::kErrorInvalidInfo);
    EXPECT_FALSE(service.PromptVisible());
    auto launch = client.LaunchReviewFlow(request->info);
    auto again = client.LaunchReviewFlow(request->info);
    for (int i = 0; i < 10; ++i) world.Frame(1.f / 60.f);
    EXPECT_TRUE(launch->done && launch->error == 0);
    EXPECT_EQ(again->error, dn::StoreReviewClient::kErrorInvalidInfo) << "information is good for one launch";
    EXPECT_TRUE(service.PromptVisible());
    // The service is declared after the World and so is destroyed before it; removing it here
    // keeps the World from holding a dead pointer.
    world.RemoveSystem(&service);
}

}  // namespace
}  // namespace kit_test
