/*
 * Posts JSON to the analytics service and hands each successful answer to its callback. SendPost
 * records a pending entry under the client's request id, and Poll, driven by Update or by
 * FlushForQuit, matches results to entries by that id. Awake chooses the base address and creates
 * the client, so a manager outside the live root has no client and sends nothing. Awake also loads
 * the device key, which is masked in logged bodies and errors together with the advertising
 * identifier.
 */
#include "services/RequestManager.h"

#include <chrono>
#include <thread>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/ads/AdvertisingId.h"
#include "services/BVDataManager.h"
#include "services/BVManager.h"
#include "services/Guid.h"

namespace kit {

namespace {

std::string& UrlOverride() {
    static std::string url;
    return url;
}

bool IsHttpUrl(const std::string& url) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void ReplaceAll(std::string& text, const std::string& what, std::string_view with) {
    // An empty pattern matches everywhere, and as each insertion lengthens the text, the loop
    // would never end. The advertising identifier is empty when there is no data store.
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that contained the pattern
    // would not be replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

void RequestManager::SetServiceUrlOverride(const std::string& url) {
    // An empty address passes and removes the override; a malformed one leaves the earlier
    // override in place.
    if (!url.empty() && !IsHttpUrl(url)) {
        DN_WARN(
            "[Corelay - Request] ignored the service address \"%s\": it must start with http:// or https://",
            url.c_str());
        return;
    }
    UrlOverride() = url;
}

const std::string& RequestManager::ServiceUrlOverride() {
    return UrlOverride();
}

std::string RequestManager::Url(std::string_view path) const {
    return baseUrl_ + "v" + std::to_string(kProtocolVersion) + "/" + std::string(path);
}

bool RequestManager::LogOn() const {
    return BVMANAGER && (BVMANAGER->bvConfig.activeLogs & BVConfig::kLogRequests) != 0;
}

std::string RequestManager::AdvertisingId() const {
    BVDataManager* data = BVMANAGER ? BVMANAGER->dataManager.Get() : nullptr;
    return data ? data->GetString(BVDataManager::kAdvertisingId) : std::string();
}

std::string RequestManager::Redacted(std::string text) const {
    ReplaceAll(text, deviceKey_, "<redacted>");
    ReplaceAll(text, AdvertisingId(), "<redacted>");
    return text;
}

void RequestManager::SendPost(const std::string& url, const std::string& body, Callback callback) {
    // The callback is dropped here without being run.
    if (!client_) return;
    if (LogOn()) DN_INFO("[Corelay - Request][POST] %s = %s", url.c_str(), Redacted(body).c_str());
    uint64_t id = client_->Post(url, body, {{"Content-Type", "application/json"}});
    pending_.push_back({id, url, std::move(callback)});
}

void RequestManager::Poll() {
    finished_.clear();
    client_->Poll(finished_);
    for (dn::HttpResult& r : finished_) {
        auto it =
            std::find_if(pending_.begin(), pending_.end(), [&r](const Pending& p) { return p.id == r.id; });
        // A result with no pending entry is ignored.
        if (it == pending_.end()) continue;
        // The entry is taken out before its callback runs, because the callback may call SendPost,
        // and growing pending_ would invalidate the iterator.
        Pending p = std::move(*it);
        pending_.erase(it);
        // A failed request is not repeated and its callback never runs; the failure shows only
        // when request logging is on.
        if (!r.ok) {
            if (LogOn())
                DN_WARN("[Corelay - Request][%s][ERROR] %s %s", r.method.c_str(), p.url.c_str(),
                        Redacted(r.error).c_str());
        } else if (p.callback) {
            p.callback(r.body);
        }
    }
}

void RequestManager::Update() {
    // Entries are added only after SendPost has found a client, so a non-empty list means Poll can
    // use client_ unchecked.
    if (!pending_.empty()) Poll();
}

void RequestManager::FlushForQuit() {
    // The steady clock keeps the limit right if the system time is changed meanwhile. Requests
    // posted by callbacks during the wait share the same deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitFlushSeconds);
    while (!pending_.empty() && std::chrono::steady_clock::now() < deadline) {
        Poll();
        // The short sleep keeps the wait from spinning, and is skipped once nothing is left.
        if (!pending_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void RequestManager::Awake() {
    if (!BelongsToRoot()) return;
    BVMANAGER->requestManager = this;
    const BVConfig& config = BVMANAGER->bvConfig;
    // The override wins over the configuration, where useLocalService then chooses between the two
    // addresses.
    std::string base = !UrlOverride().empty()   ? UrlOverride()
                       : config.useLocalService ? config.localServiceUrl
                                                : config.serviceUrl;
    if (!IsHttpUrl(base))
        BVConfig::LogWarning("[Request] the service address \"" + base +
                             "\" is not an http:// or https:// address; analytics reports will fail");
    // Url appends the version directly, so the base must end in exactly the separator it needs.
    if (!base.empty() && base.back() != '/') base += '/';
    baseUrl_ = base;
    client_ = std::make_unique<dn::HttpClient>();

    deviceKey_ = prefs().GetString(kDeviceKeyPref);
    // Any stored value not in GUID form is replaced, and the new key is saved at once so that
    // later launches reuse it.
    if (!IsGuid(deviceKey_)) {
        deviceKey_ = NewGuid();
        prefs().SetString(kDeviceKeyPref, deviceKey_);
    }
    device_ = dn::ReadDeviceInfo();
}

void RequestManager::Start() {
    // No client means Awake stopped early, so BVMANAGER may be empty and must not be used below.
    if (!client_) return;
    const std::string advertisingId = dn::AdvertisingIdentifier();
    // An empty identifier is not written, so one stored at an earlier launch stays.
    if (!advertisingId.empty() && BVMANAGER->dataManager)
        BVMANAGER->dataManager->SetString(BVDataManager::kAdvertisingId, advertisingId);
}

void RequestManager::OnDestroy() {
    if (BVMANAGER && BVMANAGER->requestManager == this) BVMANAGER->requestManager = nullptr;
}

namespace {
[[maybe_unused]] const bool kServiceUrlRegistered =
    dn::ProcessState::Register("service address", [] { RequestManager::SetServiceUrlOverride(""); });
}  // namespace

}  // namespace kit
