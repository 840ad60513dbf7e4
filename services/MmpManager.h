#pragma once
// The kit's install attribution: the built-in service, switched on by BVConfig.useDemoMmp. It answers with
// the install's attribution record (an organic install: this build has no campaign links) and logs the
// events it is sent to the analytics log, on the "attribution" channel.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/BaseManager.h"

// The attribution record, as the session report carries it (keys in this order).
struct AttributionRecord {
    bool is_init = false;
    std::optional<std::string> advertising_id, ad_network, campaign_id, campaign_name, site_id, referrer,
        deferred_deeplink_url;
    bool clicked_tenjin_link = false;
    bool is_first_session = false;

    nlohmann::ordered_json ToJson() const;
};

class MmpManager : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -15;
    static constexpr const char* kServiceName = "DEMOMMP";

    // Starts the attribution service once the mediation SDK is initialised: fills the record and then runs
    // the "initialised" handlers. Nothing when the service is switched off or already started.
    void Init();
    bool isInitialized() const { return record_.is_init; }
    // Runs `handler` when Init completes (never, when it already did or the service is off).
    void AddInitializedHandler(std::function<void()> handler);
    // Sends an attribution event; nothing when the service is switched off.
    void SendEvent(const std::string& name);
    // The record as the service knows it now (is_init false before Init).
    const AttributionRecord& Record() const { return record_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    bool Enabled() const;

    AttributionRecord record_;
    std::vector<std::function<void()>> onInitialized_;
};
