/*
 * Drives the HTTP client against a collector server on the local machine and checks both ends: the
 * result that Poll hands back and the request that the server recorded. A test sets the
 * collector's reply, calls Post, which returns at once with an id, and then polls until the result
 * arrives or a deadline passes. Failures come back as ordinary results with ok false and an error
 * text. Several tests also time the calls, because Post, Poll and the destructor run on the game's
 * thread and must not wait for the network.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "tests/support/HttpCollector.h"

namespace {

using Clock = std::chrono::steady_clock;
using dn::HttpClient;
using dn::HttpResult;
using dn::test::CollectorReply;
using dn::test::HttpCollector;
using std::chrono::milliseconds;

// A call that never waits returns in well under a millisecond; one that waits on the network takes as long as
// the timeouts here (half a second and more). The bound sits between the two, with room for a busy CI
// machine.
constexpr milliseconds kNoWait{100};

// What a polling run saw. longestPoll is the slowest single Poll, the figure that shows whether a
// frame would have stalled; elapsed covers the whole run, sleeps included.
struct Polled {
    std::vector<HttpResult> results;
    Clock::duration longestPoll{};
    Clock::duration elapsed{};
};

// Polls like the game loop does, one call per 2 ms "frame", until count results are in or the deadline
// passes.
Polled PollUntil(HttpClient& client, size_t count, milliseconds deadline) {
    // On a deadline this returns with fewer results than asked for, so callers assert the size
    // before they index results.
    Polled p;
    const auto start = Clock::now();
    while (p.results.size() < count && Clock::now() - start < deadline) {
        const auto before = Clock::now();
        client.Poll(p.results);
        // Only the Poll call is timed; the 2 ms sleep stays outside the measurement.
        p.longestPoll = std::max(p.longestPoll, Clock::now() - before);
        // The sleep is skipped once the last result is in, so it adds nothing to elapsed.
        if (p.results.size() < count) std::this_thread::sleep_for(milliseconds(2));
    }
    p.elapsed = Clock::now() - start;
    return p;
}

// Gives each test its own collector, so request counts start from zero. A failed Start is fatal in
// SetUp, and GoogleTest then skips the test body.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(collector_.Start()); }
    void TearDown() override { collector_.Stop(); }

    HttpCollector collector_;
};

const std::vector<std::pair<std::string, std::string>> kJson = {{"Content-Type", "application/json"}};

TEST_F(HttpClientTest, PostDeliversBodyAndContentType) {
    collector_.SetResponseBody(R"({"status":"ok"})");
    HttpClient client;
    const std::string body = R"({"key":"5b1d","events":{"x":2}})";
    const uint64_t id = client.Post(collector_.Url("/v6/analytics/session"), body,
                                    {{"Content-Type", "application/json"}, {"X-Deepnib-Test", "yes"}});
    // A request counts as in flight from Post until Poll has handed over its result, which is why
    // the count is back to 0 further down.
    EXPECT_EQ(client.InFlight(), 1u);

    Polled p = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(p.results.size(), 1u);
    const HttpResult& r = p.results[0];
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, collector_.Url("/v6/analytics/session"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"status":"ok"})");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(client.InFlight(), 0u);

    ASSERT_EQ(collector_.RequestCount(), 1u);
    const auto got = collector_.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/v6/analytics/session");
    // Asked for in lower case although it was sent as Content-Type, since HTTP header names ignore
    // case.
    EXPECT_EQ(got.Header("content-type"), "application/json");
    EXPECT_EQ(got.Header("X-Deepnib-Test"), "yes");
    EXPECT_EQ(got.Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(got.body, body);
}

TEST_F(HttpClientTest, LargeBodyIsSentWithoutWaitingForContinue) {
    // 307,200 bytes, so the comparison at the end also shows that a long upload arrives whole.
    const std::string body(300 * 1024, 'g');
    HttpClient client;
    client.Post(collector_.Url("/big"), body, kJson);
    Polled p = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(p.results.size(), 1u);
    EXPECT_TRUE(p.results[0].ok) << p.results[0].error;
    ASSERT_EQ(collector_.RequestCount(), 1u);
    const auto got = collector_.Requests()[0];
    EXPECT_EQ(got.Header("Expect"), "") << "curl would wait up to a second for 100 Continue";
    EXPECT_EQ(got.body, body);
}

TEST_F(HttpClientTest, ServerErrorIsAFailureWithItsStatus) {
    collector_.SetReply(CollectorReply::ServerError);
    collector_.SetResponseBody(R"({"error":"boom"})");
    HttpClient client;
    client.Post(collector_.Url("/v6/analytics/session"), "{}", kJson);
    Polled p = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(p.results.size(), 1u);
    // The exchange itself completed, so status and body are kept although ok is false; a caller
    // can still read the server's explanation.
    const HttpResult& r = p.results[0];
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.error, "HTTP 500");
    EXPECT_EQ(r.body, R"({"error":"boom"})");
    EXPECT_EQ(collector_.RequestCount(), 1u);
}

TEST_F(HttpClientTest, SilentServerEndsByTheTotalTimeoutWhilePollStaysQuick) {
    collector_.SetReply(CollectorReply::Silent);
    HttpClient client;
    // Connecting to the local collector succeeds at once, so the 1000 ms connect limit plays no
    // part and the 1500 ms total limit has to end the request.
    client.SetTimeouts(1000, 1500);
    const auto before = Clock::now();
    client.Post(collector_.Url("/v6/analytics/session"), "{}", kJson);
    EXPECT_LT(Clock::now() - before, kNoWait);

    Polled p = PollUntil(client, 1, milliseconds(10000));
    ASSERT_EQ(p.results.size(), 1u) << "the request never ended";
    const HttpResult& r = p.results[0];
    EXPECT_FALSE(r.ok);
    // Status 0 means that no HTTP response arrived, unlike the 500 of a server error.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    // The lower bound lies above the 1000 ms connect limit, so an end caused by that limit would
    // fail here. It stays 200 ms below the total because elapsed starts only after Post has
    // returned.
    EXPECT_GE(p.elapsed, milliseconds(1300));
    EXPECT_LT(p.elapsed, milliseconds(4000));
    EXPECT_LT(p.longestPoll, kNoWait);
    EXPECT_EQ(collector_.RequestCount(), 1u) << "the request reached the server before it stalled";
}

TEST_F(HttpClientTest, SlowServerAnswersLaterWithoutBlockingAFrame) {
    collector_.SetReply(CollectorReply::Slow);
    collector_.SetSlowDelay(milliseconds(500));
    HttpClient client;
    client.Post(collector_.Url("/slow"), "{}", kJson);
    Polled p = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(p.results.size(), 1u);
    EXPECT_TRUE(p.results[0].ok) << p.results[0].error;
    // 50 ms less than the server's delay, since PollUntil starts its clock after Post. The bound
    // proves that the answer really came late and the quick polls were not just an instant reply.
    EXPECT_GE(p.elapsed, milliseconds(450));
    EXPECT_LT(p.longestPoll, kNoWait);
}

TEST_F(HttpClientTest, ConnectionRefusedIsAFailureNotAHang) {
    // A socket bound but not listening owns the port, so the refusal cannot race another listener.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port is left at zero, so the kernel picks a free one; getsockname then reads it back for
    // the URL.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/v6/analytics/session";

    HttpClient client;
    client.Post(url, "{}", kJson);
    Polled p = PollUntil(client, 1, milliseconds(5000));
    // Closed only after polling: until then the socket must keep the port, or another program
    // could start listening on it.
    close(fd);
    ASSERT_EQ(p.results.size(), 1u);
    const HttpResult& r = p.results[0];
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_LT(p.elapsed, milliseconds(3000))
        << "a refusal is immediate; only a hang reaches the 5 s connect timeout";
    EXPECT_LT(p.longestPoll, kNoWait);
}

TEST_F(HttpClientTest, ResponseBodiesAreCapped) {
    HttpClient client;
    // Exactly the limit must still pass and one byte more must fail, which pins the comparison at
    // the boundary. The same client serves both requests, so the second also runs after an earlier
    // success.
    collector_.SetResponseBody(std::string(HttpClient::kMaxResponseBytes, 'a'));
    client.Post(collector_.Url("/fits"), "{}", kJson);
    Polled fits = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(fits.results.size(), 1u);
    EXPECT_TRUE(fits.results[0].ok) << fits.results[0].error;
    EXPECT_EQ(fits.results[0].body.size(), HttpClient::kMaxResponseBytes);

    collector_.SetResponseBody(std::string(HttpClient::kMaxResponseBytes + 1, 'a'));
    client.Post(collector_.Url("/too-big"), "{}", kJson);
    Polled tooBig = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(tooBig.results.size(), 1u);
    EXPECT_FALSE(tooBig.results[0].ok);
    // An oversized body is dropped entirely, so a caller never gets a truncated one.
    EXPECT_TRUE(tooBig.results[0].body.empty());
    EXPECT_NE(tooBig.results[0].error.find("larger than"), std::string::npos) << tooBig.results[0].error;
}

TEST_F(HttpClientTest, ManyRequestsAtOnceEachReportedOnce) {
    HttpClient client;
    // A set drops duplicates, so a size of 20 after 20 inserts proves that the ids are distinct.
    std::set<uint64_t> ids;
    for (int i = 0; i < 20; ++i)
        ids.insert(client.Post(collector_.Url("/n/" + std::to_string(i)), "{\"i\":" + std::to_string(i) + "}",
                               kJson));
    EXPECT_EQ(ids.size(), 20u);
    // Nothing has polled yet, so even a request the server answered already still counts.
    EXPECT_EQ(client.InFlight(), 20u);

    Polled p = PollUntil(client, 20, milliseconds(10000));
    ASSERT_EQ(p.results.size(), 20u);
    std::set<uint64_t> reported;
    for (const HttpResult& r : p.results) {
        EXPECT_TRUE(r.ok) << r.url << ": " << r.error;
        reported.insert(r.id);
    }
    // Twenty results whose ids form the same set of twenty leave no room for a lost or repeated
    // one.
    EXPECT_EQ(reported, ids);
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_EQ(collector_.RequestCount(), 20u);

    // One more Poll shows that delivered results are not handed out again.
    std::vector<HttpResult> more;
    client.Poll(more);
    EXPECT_TRUE(more.empty());
}

TEST_F(HttpClientTest, HeaderWithALineBreakIsRefusedBeforeSending) {
    HttpClient client;
    // Sent as it stands, the CR LF in the value would end X-Note and begin a second header line.
    const uint64_t id = client.Post(collector_.Url("/"), "{}", {{"X-Note", "a\r\nX-Injected: 1"}});
    EXPECT_EQ(client.InFlight(), 1u);
    std::vector<HttpResult> results;
    // A refusal takes the same route as other failures: Post still returns an id, and the first
    // Poll delivers the result without touching the network.
    client.Poll(results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, id);
    EXPECT_FALSE(results[0].ok);
    EXPECT_NE(results[0].error.find("X-Note"), std::string::npos) << results[0].error;
    EXPECT_EQ(client.InFlight(), 0u);
    // Waits 200 ms for a request that must not come; checking the count at once could miss a late
    // one.
    EXPECT_FALSE(collector_.WaitForRequests(1, milliseconds(200)));
}

TEST_F(HttpClientTest, OnlyHttpSchemesAreAllowed) {
    HttpClient client;
    // libcurl can read file URLs itself, so without a limit on schemes the contents of a local
    // file could come back as the body.
    client.Post("file:///etc/hostname", "{}", kJson);
    Polled p = PollUntil(client, 1, milliseconds(5000));
    ASSERT_EQ(p.results.size(), 1u);
    EXPECT_FALSE(p.results[0].ok);
    EXPECT_TRUE(p.results[0].body.empty());
}

// Destroying the client must neither wait for the silent server nor leave sockets behind. The
// requests have to reach the server first, or there would be no open connections to abort.
TEST_F(HttpClientTest, DestructorAbortsWhatIsInFlight) {
    collector_.SetReply(CollectorReply::Silent);
    auto client = std::make_unique<HttpClient>();
    for (int i = 0; i < 3; ++i) client->Post(collector_.Url("/stuck"), "{}", kJson);
    // Frames go on until the server holds all three requests; none of them can finish.
    std::vector<HttpResult> none;
    const auto sent = Clock::now() + milliseconds(5000);
    while (collector_.RequestCount() < 3 && Clock::now() < sent) {
        client->Poll(none);
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_EQ(collector_.RequestCount(), 3u);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(collector_.OpenConnections(), 3u);
    EXPECT_EQ(client->InFlight(), 3u);

    const auto before = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - before, kNoWait);

    // The server notices the closed sockets slightly later on its side, so the count is given up
    // to 3 s to reach zero.
    const auto deadline = Clock::now() + milliseconds(3000);
    while (collector_.OpenConnections() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(collector_.OpenConnections(), 0u) << "the client left its connections open";
}

}  // namespace
