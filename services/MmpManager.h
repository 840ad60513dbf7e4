#pragma once
// The kit's install attribution: the built-in service, switched on by BVConfig.useDemoMmp. It answers with
// the install's attribution record (an organic install: this build has no campaign links) and logs the
// events it is sent to the analytics log, on the "attribution" channel.
#include <functional>
#include <string>
#include <vector>

#include "services/BaseManager.h"
#include "services/KitPorts.h"

namespace kit {

class MmpManager : public BaseManager, public Attribution {
  public:
    static constexpr int kExecutionOrder = -15;

    // Fills the record and then runs the "initialised" handlers.
    void Init() override;
    bool isInitialized() const { return record_.is_init; }
    void AddInitializedHandler(std::function<void()> handler) override;
    void SendEvent(const std::string& name) override;
    const AttributionRecord& Record() const override { return record_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    bool Enabled() const;

    AttributionRecord record_;
    std::vector<std::function<void()>> onInitialized_;
};

}  // namespace kit
