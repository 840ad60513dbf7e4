// HttpClient in a browser: each request is one asynchronous fetch (emscripten's XMLHttpRequest-based Fetch
// API), finished by the page's event loop between frames and reported by the next Poll(). The header's
// contracts hold with the browser's limits: there is no separate connect timeout (the total one covers the
// whole request), the browser follows same-origin redirects itself, and a cross-origin collector must allow
// the page's origin (CORS).
#include "platform/net/HttpClient.h"

#include "platform/net/HttpRules.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace dn {

struct HttpClient::Request {
    uint64_t id = 0;
    std::string url;
    std::string body;                  // the browser reads it while the request is sent
    std::vector<std::string> strings;  // header names and values, kept alive for the request
    std::vector<const char*> headers;  // name, value, ..., nullptr
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    HttpResult result;

    static void Finished(emscripten_fetch_t* fetch) {
        auto* r = static_cast<Request*>(fetch->userData);
        if (!r || r->finished) return;
        r->finished = true;
        HttpResult& out = r->result;
        out.status = fetch->status;
        out.ok = out.status >= 200 && out.status < 300;
        if (fetch->numBytes > kMaxResponseBytes) {
            out.ok = false;
            out.error = "response body larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        } else {
            out.body.assign(fetch->data ? fetch->data : "", static_cast<size_t>(fetch->numBytes));
            if (out.status == 0)
                out.error = "no answer (the server is down, the time-out ran out or the browser refused it)";
            else if (!out.ok)
                out.error = "HTTP " + std::to_string(out.status);
        }
    }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (auto& [id, r] : requests_) {
        if (!r->fetch) continue;
        r->fetch->userData = nullptr;  // closing an unfinished fetch may still call its handler
        emscripten_fetch_close(r->fetch);
    }
    requests_.clear();
}

void HttpClient::SetTimeouts(long connectMs, long totalMs) {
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

    auto r = std::make_unique<Request>();
    for (auto& [name, value] : headers) {
        r->strings.push_back(std::move(name));
        r->strings.push_back(std::move(value));
    }
    for (const std::string& s : r->strings) r->headers.push_back(s.c_str());
    r->headers.push_back(nullptr);
    r->id = id;
    r->url = url;
    r->body = std::move(body);
    r->result = HttpResult{id, "POST", url, false, 0, {}, {}};

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = r->headers.data();
    attr.requestData = r->body.data();
    attr.requestDataSize = r->body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(totalMs_);
    attr.userData = r.get();
    attr.onsuccess = &Request::Finished;
    attr.onerror = &Request::Finished;
    r->fetch = emscripten_fetch(&attr, r->url.c_str());
    if (!r->fetch) return refuse("the browser refused to start the request");
    requests_.emplace(id, std::move(r));
    return id;
}

void HttpClient::Poll(std::vector<HttpResult>& finished) {
    for (HttpResult& r : refused_) finished.push_back(std::move(r));
    refused_.clear();
    for (auto it = requests_.begin(); it != requests_.end();) {
        Request& r = *it->second;
        if (!r.finished) {
            ++it;
            continue;
        }
        emscripten_fetch_close(r.fetch);
        finished.push_back(std::move(r.result));
        it = requests_.erase(it);
    }
}

size_t HttpClient::InFlight() const {
    return requests_.size() + refused_.size();
}

}  // namespace dn
