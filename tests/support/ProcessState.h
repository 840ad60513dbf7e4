#pragma once
// Everything a test can set for the whole process, put back to a fresh launch's values. One list, so a new
// process-wide setting is reset by every fixture at once rather than by the ones that remembered it.
#include <optional>

#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/core/SaveManager.h"
#include "platform/LocalDate.h"
#include "platform/Trace.h"
#include "platform/ads/DemoAdNetwork.h"
#include "platform/net/NetworkStatus.h"
#include "platform/store/StoreReview.h"
#include "services/BVManager.h"
#include "services/RequestManager.h"

namespace dn::test {

inline void ResetProcessState() {
    SaveManager::FinishWriting();  // no write of an earlier test lands in (or reports on) a later one
    Trace::SetSink({});
    SetDateOverride(std::nullopt);
    SetNetworkOverride(std::nullopt);
    DemoAdModes::Reset();
    StoreReviewModes::Reset();
    RequestManager::SetServiceUrlOverride("");
    BVManager::SetTestBuild(false);
    BVManager::SetWithoutAdUnits(false);
    EventManager::Reset();
    GameData::ResetShared();
}

}  // namespace dn::test
