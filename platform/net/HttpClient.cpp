#include "platform/net/HttpClient.h"

#include "platform/net/HttpRules.h"

#include "platform/Log.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace dn {

namespace {

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

bool GlobalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ok) {
            DN_ERROR("[net] curl_global_init failed; every request will fail");
            return;
        }
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (!(info->features & CURL_VERSION_ASYNCHDNS))
            std::fprintf(
                stderr,
                "[net] libcurl %s resolves host names on the calling thread, so a slow DNS lookup stalls "
                "frames; use a libcurl built with the threaded resolver\n",
                info->version);
    });
    return ok;
}

// Loopback must never go through a proxy: the local test services live there, and a proxy could not reach
// them anyway. Setting CURLOPT_NOPROXY replaces the environment's no_proxy, so that list is kept too.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) {
            list += ',';
            list += v;
            break;
        }
    }
    return list;
}

}  // namespace

struct HttpClient::Request {
    uint64_t id = 0;
    std::string url;
    std::string body;  // curl reads the POST body from here until the transfer ends
    curl_slist* headers = nullptr;
    CURL* easy = nullptr;
    std::string response;
    bool overflow = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request() {
        if (easy) curl_easy_cleanup(easy);  // the owner has removed it from the multi handle first
        curl_slist_free_all(headers);
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<Request*>(user);
        const size_t n = size * count;
        if (r->response.size() + n > kMaxResponseBytes) {
            r->overflow = true;
            return 0;  // anything but n aborts the transfer with CURLE_WRITE_ERROR
        }
        r->response.append(data, n);
        return n;
    }
};

HttpClient::HttpClient() {
    if (!GlobalInit()) return;
    multi_ = curl_multi_init();
    if (!multi_) DN_ERROR("[net] curl_multi_init failed; every request will fail");
}

HttpClient::~HttpClient() {
    for (auto& [id, r] : requests_) curl_multi_remove_handle(Multi(multi_), r->easy);
    requests_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

void HttpClient::SetTimeouts(long connectMs, long totalMs) {
    // curl reads 0 as "no limit"; a request that may wait forever would never leave the table.
    if (connectMs > 0) connectMs_ = connectMs;
    if (totalMs > 0) totalMs_ = totalMs;
}

uint64_t HttpClient::Post(std::string url, std::string body,
                          std::vector<std::pair<std::string, std::string>> headers) {
    const uint64_t id = nextId_++;
    auto refuse = [&](std::string error) {
        refused_.push_back(HttpResult{id, "POST", std::move(url), false, 0, {}, std::move(error)});
        return id;
    };
    if (std::string error = OpenPost(url, headers); !error.empty()) return refuse(std::move(error));
    if (!multi_) return refuse("the HTTP client could not be set up");

    auto r = std::make_unique<Request>();
    bool hasExpect = false;
    for (const auto& [name, value] : headers) {
        hasExpect = hasExpect || curl_strequal(name.c_str(), "Expect");
        // curl drops "Name:" with nothing after it; "Name;" is how it is told to send an empty value.
        r->headers =
            curl_slist_append(r->headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
    }
    // curl waits up to a second for "100 Continue" before sending a larger body; our services never need it.
    if (!hasExpect) r->headers = curl_slist_append(r->headers, "Expect:");

    r->id = id;
    r->url = url;
    r->body = std::move(body);
    r->easy = curl_easy_init();
    if (!r->easy) return refuse("curl_easy_init failed");

    CURL* e = r->easy;
    const std::string noProxy = NoProxyList();  // curl copies string options
    bool set = curl_easy_setopt(e, CURLOPT_URL, r->url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->body.data()) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size())) ==
                     CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->headers) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Request::Write) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get()) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_PRIVATE, r.get()) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs_) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs_) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str()) == CURLE_OK;
    // Signals cannot interrupt the resolver thread, and the game owns the process's signal handlers.
    set = set && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // Without this, dropping a request whose DNS lookup is still running joins the resolver thread, which
    // blocks the frame (or the destructor) until getaddrinfo gives up. With it, the thread finishes alone.
    set = set && curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    if (!set) return refuse("curl refused the request's options");
    if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) return refuse("curl_multi_add_handle failed");

    requests_.emplace(id, std::move(r));
    // Start now: the resolver thread and the connection get going before the next frame's Poll.
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    return id;
}

void HttpClient::Poll(std::vector<HttpResult>& finished) {
    for (HttpResult& r : refused_) finished.push_back(std::move(r));
    refused_.clear();
    if (!multi_ || requests_.empty()) return;

    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // msg belongs to curl and dies with the handle's removal: copy what is needed first.
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        Request* r = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &r);
        HttpResult result{r->id, "POST", r->url, false, 0, {}, {}};
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.ok = code == CURLE_OK && result.status >= 200 && result.status < 300;
        if (code != CURLE_OK) {
            if (r->overflow)
                result.error = "response body larger than " + std::to_string(kMaxResponseBytes) + " bytes";
            else
                result.error = r->errorBuffer[0] ? r->errorBuffer : curl_easy_strerror(code);
        } else if (!result.ok) {
            result.error = "HTTP " + std::to_string(result.status);
        }
        if (!r->overflow) result.body = std::move(r->response);
        curl_multi_remove_handle(Multi(multi_), easy);
        requests_.erase(result.id);
        finished.push_back(std::move(result));
    }
}

size_t HttpClient::InFlight() const {
    return requests_.size() + refused_.size();
}

}  // namespace dn
