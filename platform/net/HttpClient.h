#pragma once
// HTTP requests that never block a frame: libcurl's multi interface, advanced by one Poll() per frame (in a
// browser, the page's fetch: platform/web/HttpClient.cpp, which says where the browser differs).
// Needs: libcurl with its threaded resolver (Debian's has it), so a slow DNS lookup runs beside the frame.
// Main thread only; one client may hold any number of requests at once.
//
// Contracts:
// - Post() starts the request at once and returns its id; ids start at 1 and never repeat within a client.
// - Every request is reported exactly once by Poll(), successful or not, at the latest when its total
//   timeout has run out. A request that could not even be started is reported by the next Poll().
// - ok means the transfer completed and the status is 2xx. status is 0 when no response arrived.
// - Response bodies are capped at kMaxResponseBytes: a larger one fails the request instead of growing
// without
//   bound or handing back a cut-off document.
// - Only http:// and https:// are allowed and redirects are not followed. A proxy from the environment
//   (http_proxy and friends) is honoured, except for loopback hosts, which are always reached directly.
// - The destructor abandons whatever is in flight without waiting for it, and reports nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dn {

struct HttpResult {
    uint64_t id = 0;
    std::string method, url;
    bool ok = false;    // transport success and status 2xx
    long status = 0;    // HTTP status, 0 when the server never answered
    std::string body;   // response body (also for a non-2xx answer)
    std::string error;  // empty when ok; otherwise curl's message or "HTTP <status>"
};

class HttpClient {
  public:
    static constexpr size_t kMaxResponseBytes = 1u << 20;  // 1 MiB

    HttpClient();   // curl_global_init runs once per process, on the first client
    ~HttpClient();  // aborts everything in flight
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // For requests posted afterwards; defaults 5000 / 15000. A value <= 0 is ignored: curl would read it as
    // "no limit", and a request that may wait forever would never be reported.
    void SetTimeouts(long connectMs, long totalMs);
    // Starts the request now and returns its id. A header name or value with a line break refuses the
    // request.
    uint64_t Post(std::string url, std::string body,
                  std::vector<std::pair<std::string, std::string>> headers);
    // Never blocks. Appends the requests that finished since the last call.
    void Poll(std::vector<HttpResult>& finished);
    size_t InFlight() const;  // posted and not yet returned by Poll

  private:
    struct Request;

#ifndef __EMSCRIPTEN__
    void* multi_ = nullptr;  // CURLM*, kept out of this header so users need not include curl
#endif
    uint64_t nextId_ = 1;
    long connectMs_ = 5000;
    long totalMs_ = 15000;
    std::unordered_map<uint64_t, std::unique_ptr<Request>> requests_;
    std::vector<HttpResult> refused_;  // requests that never started, reported by the next Poll
};

}  // namespace dn
