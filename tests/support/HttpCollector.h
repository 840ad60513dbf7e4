#pragma once
// A loopback HTTP/1.1 server for tests: records every request it receives and answers as the test tells it.
//
// Bounds: it listens on 127.0.0.1 only and never opens a connection of its own. It holds at most
// kMaxConnections connections and kMaxRequestBytes of one request; larger requests are answered 413 and not
// recorded. Its thread wakes at least every 100 ms, so Stop() returns promptly, and every wait it offers
// takes a timeout. Each answer closes its connection ("Connection: close"), so one connection carries one
// request.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace dn::test {

struct CollectedRequest {
    std::string method;
    std::string path;                                          // the request target as sent, query included
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, names as sent
    std::string body;

    // The header's first value, its name matched ignoring case; "" when absent.
    std::string Header(std::string_view name) const;
};

enum class CollectorReply {
    Ok,           // 200 with the response body
    ServerError,  // 500 with the response body
    Slow,         // 200 with the response body, sent only after the slow delay
    Silent,       // never answers; the connection stays open until the client gives up or Stop()
};

class HttpCollector {
  public:
    static constexpr size_t kMaxConnections = 64;
    static constexpr size_t kMaxRequestBytes = 8u << 20;

    HttpCollector() = default;
    ~HttpCollector();  // Stop()
    HttpCollector(const HttpCollector&) = delete;
    HttpCollector& operator=(const HttpCollector&) = delete;

    // Listens on 127.0.0.1 with an ephemeral port and starts the thread; false with a message on failure.
    bool Start();
    void Stop();  // closes every connection and joins the thread; safe to call twice
    uint16_t Port() const { return port_; }
    std::string Url(std::string_view path = "/") const;  // "http://127.0.0.1:<port><path>"

    void SetReply(CollectorReply reply);             // applies to requests that complete from now on
    void SetSlowDelay(std::chrono::milliseconds d);  // delay of CollectorReply::Slow; default 2 s
    void SetResponseBody(std::string body);          // body of every answer; default "{}"

    std::vector<CollectedRequest> Requests() const;  // every request recorded so far, in arrival order
    size_t RequestCount() const;
    // True as soon as count requests are recorded; false when the timeout runs out first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    size_t OpenConnections() const { return openConnections_.load(); }  // accepted and not yet closed

  private:
    struct Connection;

    void Run();
    void Parse(Connection& c);  // records the request once it is whole and queues the answer
    static void Refuse(Connection& c, int status, const char* reason);  // answers without recording

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};  // a pipe: Stop() writes to it so the thread's poll() returns at once
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> openConnections_{0};

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    std::vector<CollectedRequest> requests_;
    CollectorReply reply_ = CollectorReply::Ok;
    std::chrono::milliseconds slowDelay_{2000};
    std::string responseBody_ = "{}";
};

}  // namespace dn::test
