// A DNS lookup that never comes back must not stall a frame, nor the client's destruction.
//
// The scenario runs in a forked child inside its own network and mount namespaces: only a loopback interface
// exists there, /etc/resolv.conf points at 127.0.0.1, and a UDP socket on port 53 swallows every query.
// Nothing leaves the machine. Where namespaces are not allowed (no root, a locked-down container) the test is
// skipped.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/net/HttpClient.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kSkip = 77;
// Blocking on the stalled lookup would take seconds; not blocking takes well under a millisecond.
constexpr milliseconds kNoWait{100};

bool BringLoopbackUp() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags |= IFF_UP;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    close(fd);
    return ok;
}

// Runs in the forked child and exits: 0 when nothing blocked, kSkip when the sandbox could not be built.
[[noreturn]] void RunStalledLookupScenario(const std::string& resolvConf) {
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) _exit(kSkip);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kSkip);
    if (mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) _exit(kSkip);
    if (!BringLoopbackUp()) _exit(kSkip);
    const int dns = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(53);
    if (dns < 0 || bind(dns, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(kSkip);

    auto client = std::make_unique<dn::HttpClient>();
    client->SetTimeouts(500, 1000);
    const auto start = Clock::now();
    client->Post("http://stall.deepnib.test:8080/v6/analytics/session", "{}",
                 {{"Content-Type", "application/json"}});
    if (Clock::now() - start > kNoWait) {
        std::fprintf(stderr, "Post waited for the lookup\n");
        _exit(1);
    }
    std::vector<dn::HttpResult> done;
    Clock::duration longest{};
    while (done.empty() && Clock::now() - start < std::chrono::seconds(5)) {
        const auto before = Clock::now();
        client->Poll(done);
        longest = std::max(longest, Clock::now() - before);
        std::this_thread::sleep_for(milliseconds(2));
    }
    if (done.size() != 1 || done[0].ok) {
        std::fprintf(stderr, "the stalled request did not fail by its timeout\n");
        _exit(2);
    }
    if (longest > kNoWait) {
        std::fprintf(stderr, "a Poll took %lld ms (%s)\n",
                     static_cast<long long>(std::chrono::duration_cast<milliseconds>(longest).count()),
                     done[0].error.c_str());
        _exit(3);
    }
    client->Post("http://stall2.deepnib.test:8080/", "{}", {});
    std::this_thread::sleep_for(milliseconds(50));
    const auto beforeReset = Clock::now();
    client.reset();
    if (Clock::now() - beforeReset > kNoWait) {
        std::fprintf(stderr, "the destructor waited for the lookup\n");
        _exit(4);
    }
    _exit(0);
}

TEST(HttpClientResolver, LibcurlResolvesHostNamesOffTheCallingThread) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    EXPECT_TRUE(info->features & CURL_VERSION_ASYNCHDNS) << "libcurl " << info->version;
}

TEST(HttpClientResolver, StalledLookupBlocksNeitherFramesNorTeardown) {
    if (!std::filesystem::exists("/etc/resolv.conf")) GTEST_SKIP() << "no /etc/resolv.conf to stand in for";
    const dn::test::TempDir folder("deepnib-resolv");
    const std::string resolvConf = folder / "resolv.conf";
    std::ofstream(resolvConf) << "nameserver 127.0.0.1\noptions timeout:5 attempts:2\n";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunStalledLookupScenario(resolvConf);

    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    if (waited == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::filesystem::remove(resolvConf);
    ASSERT_NE(waited, 0) << "the scenario hung";
    ASSERT_TRUE(WIFEXITED(status)) << "the scenario crashed";
    if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the scenario's message above";
}

}  // namespace
