#pragma once
// The kit's request layer: POSTs to the publisher's analytics service on dn::HttpClient (never blocking;
// polled once per frame while a request is in flight), and the device values of the analytics record.
//
// The service address comes from BVConfig.serviceUrl (the local development address only in the development
// mode), unless the app overrides it (--analytics-url). With the request log category on (bit 2 of
// activeLogs, which only test builds keep), every POST is logged as "[Corelay - Request][POST] <url> =
// <body>" and every failure as "[Corelay - Request][POST][ERROR] <url> <error>"; the device identifiers are
// always replaced by "<redacted>" in those lines.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceInfo.h"
#include "platform/net/HttpClient.h"
#include "services/BaseManager.h"

namespace kit {

class RequestManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;
    static constexpr int kProtocolVersion = 6;
    static constexpr const char* kDeviceKeyPref = "DeviceUniqueIdentifier";
    // How long quitting waits for the requests in flight (the session report) before the process ends.
    static constexpr double kQuitFlushSeconds = 1.0;

    using Callback = std::function<void(const std::string& response)>;

    // Overrides the service's base address for every kit made afterwards; empty goes back to the content
    // setting. Only http:// and https:// addresses are taken (others are logged and ignored).
    static void SetServiceUrlOverride(const std::string& url);
    static const std::string& ServiceUrlOverride();

    // The base address in use, ending in '/'.
    const std::string& BaseUrl() const { return baseUrl_; }
    // base + "v6/" + path.
    std::string Url(std::string_view path) const;
    // The analytics service's address of an action: Url("analytics/" + action).
    std::string AnalyticsUrl(std::string_view action) const {
        return Url("analytics/" + std::string(action));
    }

    // Sends the body at once as UTF-8 JSON; `callback` (may be empty) gets the response of a successful
    // request in a later frame. A failure is logged (with the category on) and otherwise dropped.
    void SendPost(const std::string& url, const std::string& body, Callback callback);
    size_t InFlight() const { return client_ ? client_->InFlight() : 0; }
    // Waits at most kQuitFlushSeconds for the requests in flight; for the app's quit only, never in a frame.
    void FlushForQuit();

    // The device's unique identifier: a random GUID made on first use and kept in the key/value store.
    const std::string& DeviceKey() const { return deviceKey_; }
    const dn::DeviceInfo& Device() const { return device_; }
    // The advertising identifier stored by the kit; empty when none was stored.
    std::string AdvertisingId() const;

    // `text` with the device identifiers replaced, for logs.
    std::string Redacted(std::string text) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Pending {
        uint64_t id;
        std::string url;
        Callback callback;
    };
    bool LogOn() const;
    void Poll();

    std::unique_ptr<dn::HttpClient> client_;
    std::vector<Pending> pending_;
    std::vector<dn::HttpResult> finished_;
    std::string baseUrl_;
    std::string deviceKey_;
    dn::DeviceInfo device_;
};

}  // namespace kit
