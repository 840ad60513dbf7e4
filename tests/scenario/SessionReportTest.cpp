// The analytics session report: sent once when the app goes to the background and once when it quits,
// caught by a loopback collector standing in for the publisher's service.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/scenario/HeadlessRun.h"
#include "tests/support/SessionReportKeys.h"

namespace deepnib::test {
namespace {

using dn::test::kAttributionKeyIndex;
using dn::test::Keys;
using dn::test::kReportKeys;
using dn::test::kSessionKeys;

// Checks one report and gives back its session record.
nlohmann::ordered_json CheckReport(const dn::test::CollectedRequest& request) {
    EXPECT_EQ(request.method, "POST");
    const std::string tail = "v6/analytics/session";
    EXPECT_TRUE(request.path.size() >= tail.size() &&
                request.path.compare(request.path.size() - tail.size(), tail.size(), tail) == 0)
        << request.path;
    EXPECT_EQ(request.Header("Content-Type"), "application/json");

    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        ADD_FAILURE() << "the body is not a JSON object: " << request.body.substr(0, 500);
        return nullptr;
    }
    EXPECT_EQ(Keys(body), kReportKeys);
    EXPECT_EQ(body.value("device_platform", 0), 2);
    EXPECT_EQ(body.value("sdk_version", ""), "1.39.0");
    std::ifstream config(DEEPNIB_CONTENT_DIR "/config/BVConfig.json");
    EXPECT_EQ(body.value("game_key", ""), nlohmann::json::parse(config).value("gameBvId", "?"));

    const nlohmann::ordered_json session = body.value("session", nlohmann::ordered_json());
    if (!session.is_object()) {
        ADD_FAILURE() << "no session record: " << request.body.substr(0, 500);
        return nullptr;
    }
    std::vector<std::string> keys = Keys(session);
    EXPECT_EQ(keys.size(), kSessionKeys.size()) << session.dump();
    if (keys.size() == kSessionKeys.size()) {
        // The attribution record is named by the attribution service, so only its place is checked.
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i != kAttributionKeyIndex) {
                EXPECT_EQ(keys[i], kSessionKeys[i]) << "session key " << i;
            }
        }
        const auto& attribution = session.at(keys[kAttributionKeyIndex]);
        EXPECT_TRUE(attribution.is_object() || attribution.is_null());
    }
    static const std::regex kGuid(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    EXPECT_TRUE(std::regex_match(session.value("key", ""), kGuid)) << session.value("key", "");
    EXPECT_TRUE(session.value("events", nlohmann::ordered_json()).is_object());
    EXPECT_TRUE(session.value("games", nlohmann::ordered_json()).is_array());
    EXPECT_EQ(session.value("inApps", nlohmann::ordered_json()), nlohmann::ordered_json::array());
    EXPECT_TRUE(session.at("push_notif_status").is_null());
    EXPECT_EQ(session.value("app_tracking_status", "?"), "");
    return session;
}

TEST(SessionReport, OneReportPerForegroundStretchSentOnBackgroundAndQuit) {
    HeadlessRun game;
    const RunResult r = game.Run(
        "date 2027-03-05\n"
        "wait 1\n"
        "background\n"
        "wait 0.5\n"
        "background\n"  // already in the background: no session is open, nothing to send
        "wait 0.5\n"
        "foreground\n"
        "wait 0.75\n"
        "quit\n"
        "state\n");  // nothing after quit runs
    ASSERT_TRUE(Played(r));
    EXPECT_TRUE(r.states.empty()) << "a command after quit ran: " << r.out;

    // The runner waits for its requests before it exits, so everything has arrived by now.
    EXPECT_TRUE(game.Collector().WaitForRequests(2, std::chrono::seconds(5)));
    const auto requests = game.Collector().Requests();
    ASSERT_EQ(requests.size(), 2u) << "one report per background and one at quit";

    const nlohmann::ordered_json first = CheckReport(requests[0]);
    const nlohmann::ordered_json second = CheckReport(requests[1]);
    ASSERT_TRUE(first.is_object() && second.is_object());
    EXPECT_NE(first.value("key", ""), second.value("key", "")) << "the foreground opens a new session";
    // Play time is game time from the session's start: launch to background, then foreground to quit.
    EXPECT_NEAR(first.value("playtime", -1), 1000, 50);
    EXPECT_NEAR(second.value("playtime", -1), 750, 50);
}

}  // namespace
}  // namespace deepnib::test
