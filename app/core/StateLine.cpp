/*
 * Gathers a snapshot of the running game by reading it, with no step that advances a frame.
 * BuildStateLine looks up the scene's singletons and objects first, then writes one key after
 * another, putting null or an empty container where a lookup found nothing. Sites does the
 * per-building part, choosing between live boxes and the saved record, while F and CamName turn
 * floats and camera modes into JSON-friendly values. The result is an ordered object, so keys come
 * out in the order they are assigned here.
 */
#include "app/core/StateLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/core/GameApp.h"
#include "game/city/BuildingSlider.h"
#include "game/city/CityBuildings.h"
#include "game/city/CityComplete.h"
#include "game/city/PenCarController.h"
#include "game/city/RequiredBox.h"
#include "game/core/GameData.h"
#include "game/hud/CityView.h"
#include "game/hud/DailyReward.h"
#include "game/mine/CameraManager.h"
#include "game/mine/DepthMeter.h"
#include "game/mine/GameManager.h"
#include "game/mine/MeshDeformer.h"
#include "game/mine/PlayerController.h"
#include "game/mine/StaminaBar.h"
#include "platform/FloatText.h"
#include "platform/InstanceManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "services/BVManager.h"

namespace deepnib {
namespace {

// The shortest text that reads back as the same float, so 0.1f prints as 0.1 and lines stay stable.
nlohmann::ordered_json F(float v) {
    // JSON has no infinity or NaN, so such a value becomes null.
    if (!std::isfinite(v)) return nullptr;
    // One byte of the buffer is held back from the writer for the terminator that strtod needs.
    char buf[32];
    *dn::WriteShortestFloat(buf, buf + sizeof buf - 1, v) = '\0';
    // Going through text matters because JSON numbers are doubles: widening 0.1f directly would
    // give 0.10000000149011612, while parsing its shortest text gives 0.1.
    return std::strtod(buf, nullptr);
}

// A value outside the listed modes gives a null pointer, which the caller must test before making
// a JSON string of it; BuildStateLine writes null for it.
const char* CamName(CMCam c) {
    switch (c) {
        case CMCam::CMMining:
            return "CMMining";
        case CMCam::CMCity:
            return "CMCity";
        case CMCam::CMPurchaseRight:
            return "CMPurchaseRight";
        case CMCam::CMPurchaseLeft:
            return "CMPurchaseLeft";
        case CMCam::CMCityTPS:
            return "CMCityTPS";
    }
    return nullptr;
}

// Per site of the current city's record: whether it is finished, whether it is open (in the scene and
// active: a site behind the unpaid new zone is not), and each box's count, need and material.
// Counts come from the live boxes while the site exists (the record lags them by up to 0.2 s), else from the
// record.
nlohmann::ordered_json Sites(dn::World& w, const GameData& d) {
    // With no current level the result is an empty array, not null, so a reader can loop over it
    // without a check.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const Levels* level = d.CurrentLevel();
    if (!level) return out;
    // Collected once before the loop, since every site is matched against the same list.
    std::vector<CityBuildings*> live = w.FindAllOfType<CityBuildings>();
    for (size_t i = 0; i < level->BuildingPurchased.size(); ++i) {
        nlohmann::ordered_json site;
        site["index"] = int(i);
        site["purchased"] = bool(level->BuildingPurchased[i]);
        CityBuildings* building = nullptr;
        // A building is matched to its record by its enum value, not by its place in the list. One
        // already marked for destruction counts as gone, so its site falls back to the record; if
        // several match, the last one wins.
        for (CityBuildings* b : live)
            if (int(b->buildingEnum) == int(i) && !b->gameObject().destroyPending()) building = b;
        nlohmann::ordered_json counts = nlohmann::ordered_json::array(),
                               needs = nlohmann::ordered_json::array(),
                               materials = nlohmann::ordered_json::array();
        if (building) {
            // Each panel entry adds one element to all three arrays, null when its box is missing,
            // so position j means the same box in each. With a second box gone, counts could read
            // [5, null] and needs [8, null].
            for (const dn::ObjectRef& ref : building->RequirementsPanel) {
                dn::GameObject* o = ref.Get();
                RequiredBox* box = o ? o->GetComponent<RequiredBox>() : nullptr;
                counts.push_back(box ? nlohmann::ordered_json(box->CurrentCount)
                                     : nlohmann::ordered_json(nullptr));
                needs.push_back(box ? nlohmann::ordered_json(box->DefaultCount)
                                    : nlohmann::ordered_json(nullptr));
                materials.push_back(box ? nlohmann::ordered_json(box->BoxIndex)
                                        : nlohmann::ordered_json(nullptr));
            }
        } else if (i < level->BuildingCount.size()) {
            // The record holds counts only, so needs and materials turn null as a whole. A site
            // with neither a building nor a count record keeps three empty arrays.
            counts = level->BuildingCount[i].BuildingCount;
            needs = nullptr;
            materials = nullptr;
        }
        site["open"] = building && building->gameObject().activeInHierarchy();
        site["counts"] = counts;
        site["needs"] = needs;
        site["materials"] = materials;
        out.push_back(site);
    }
    return out;
}

}  // namespace

nlohmann::ordered_json BuildStateLine(GameApp& app) {
    dn::World& w = app.world();
    GameData& d = GameData::Shared();
    GameManager* gm = dn::InstanceManager<GameManager>::Instance();
    CameraManager* cam = dn::InstanceManager<CameraManager>::Instance();
    StaminaBar* bar = dn::InstanceManager<StaminaBar>::Instance();
    PlayerController* digger = w.FindObjectOfType<PlayerController>();
    DepthMeter* depth = w.FindObjectOfType<DepthMeter>();
    DailyReward* gift = dn::InstanceManager<DailyReward>::Instance();
    kit::AdsManager* ads = kit::BVManager::instance ? kit::BVManager::instance->adsManager.Get() : nullptr;
    // A JSON null with a name gives both arms of the conditionals below the same type.
    const nlohmann::ordered_json null = nullptr;

    nlohmann::ordered_json s;
    // Rounded to the microsecond as in the trace, so a time of 1/60 s reads 0.016667 in both.
    s["t"] = std::round(w.time().time * 1e6) / 1e6;
    s["frame"] = w.time().frameCount;
    s["scene"] = w.activeSceneName();
    s["timeScale"] = F(w.time().timeScale);
    s["camera"] = cam && CamName(cam->cMCamEnum) ? nlohmann::ordered_json(CamName(cam->cMCamEnum)) : null;
    s["money"] = F(d.TotalMoney());
    s["stage"] = d.UpdateLevelCount;
    s["powerUpIndex"] = d.PowerUpIndex;
    s["staminaIndex"] = d.StaminaIndex;
    s["incomeIndex"] = d.IncomeIndex;
    s["penIndex"] = d.PenIndex();
    s["buildingLevel"] = d.BuildingLevel;
    s["minesAmount"] = d.MinesAmount;
    s["activeLootLevel"] = d.ActiveLootLevelIndex;
    s["gameReady"] = gm ? nlohmann::ordered_json(gm->GameReadyToStart()) : null;
    s["gameStarted"] = gm ? nlohmann::ordered_json(gm->GameStarted()) : null;
    s["playerAvailable"] = gm ? nlohmann::ordered_json(gm->PlayerAvailable()) : null;
    s["speed"] = gm ? F(gm->speed()) : null;
    s["dragCooldown"] = gm ? F(gm->DragCooldown()) : null;
    s["crashAmount"] = gm ? F(gm->CrashAmount()) : null;
    s["maxStamina"] = bar ? F(bar->MaxStaminaAmount) : null;
    // Two steps can fail here: there may be no stamina bar, or its image reference may be empty.
    // Either way the fill is null, while maxStamina needs only the bar.
    dn::Image* fill = bar ? bar->StaminaBarRed.Get() : nullptr;
    s["staminaFill"] = fill ? F(fill->fillAmount) : null;
    s["diggerY"] = digger ? F(digger->transform().position().y) : null;
    dn::TextMesh* depthText = depth ? depth->DepthText.Get() : nullptr;
    s["depthText"] = depthText ? nlohmann::ordered_json(depthText->text) : null;
    s["highScoreDepth"] = F(d.HighScoreDepth);
    s["delayInterstitial"] = ads ? F(ads->delayInterstitial()) : null;
    s["adVisible"] =
        ads ? nlohmann::ordered_json(ads->interstitialVisible() || ads->rewardedVisible()) : null;
    // Open is judged by the panel's scale, not by whether it exists: at a scale of 0.5 or less it
    // reports false, and null is left for a scene without one.
    s["dailyGiftOpen"] = gift ? nlohmann::ordered_json(gift->transform().localScale().x > 0.5f) : null;
    PenCarController* car = w.FindObjectOfType<PenCarController>();
    if (car) {
        const glm::vec3 p = car->transform().position();
        s["car"] = {{"x", F(p.x)}, {"z", F(p.z)}};
    } else {
        s["car"] = null;
    }
    s["sites"] = Sites(w, d);
    // Starts as an empty object so that a scene without deformers gives {} and not null. Entries
    // are keyed by object name, so of two deformers with the same name the one visited last is
    // kept.
    nlohmann::ordered_json dents = nlohmann::ordered_json::object();
    w.ForEachOfType<MeshDeformer>([&dents](const MeshDeformer& deformer) {
        dents[deformer.gameObject().name()] = {{"moved", deformer.collectableVert.size()},
                                               {"depth", F(deformer.DentDepth())}};
    });
    s["dents"] = dents;
    s["newZoneCost"] = F(d.NewZoneCost);
    s["newAreaAvailable"] = d.NewAreaAvailable;
    BuildingSlider* slider = w.FindObjectOfType<BuildingSlider>();
    dn::Image* progress = slider ? slider->SliderImage.Get() : nullptr;
    s["cityProgress"] = progress ? F(progress->fillAmount) : null;
    dn::GameObject* next = slider ? slider->NextCityButton.Get() : nullptr;
    // The button must be active and also scaled above 0.01, so one that is active but shrunk to
    // nothing reports false.
    s["nextCityButton"] =
        next ? nlohmann::ordered_json(next->activeInHierarchy() && next->transform().localScale().x > 0.01f)
             : null;
    CityComplete* card = w.FindObjectOfType<CityComplete>();
    dn::Text* cardTitle = card ? card->Title.Get() : nullptr;
    // Holds the card's title while the card is shown, else null; a hidden card and a missing one
    // therefore read the same.
    s["cityComplete"] = card && card->transform().localScale().x > 0.5f && cardTitle
                            ? nlohmann::ordered_json(cardTitle->text)
                            : null;
    CityView* cityButton = w.FindObjectOfType<CityView>();
    s["cityButton"] =
        cityButton ? nlohmann::ordered_json(cityButton->transform().localScale().x > 0.5f) : null;
    nlohmann::ordered_json prefs;
    // A fixed list of keys, read as integers; a new preference shows up in the state only once it
    // is added here.
    for (const char* key :
         {"CityButtonActive", "FirstUpdate", "FirstCityView", "FirstBuild", "FirstMineArea", "ReviewShown",
          "AdsOpened", "Haptic", "CityComplete1", "CityComplete2", "CityComplete3"})
        prefs[key] = w.prefs().GetInt(key);
    s["prefs"] = prefs;
    s["language"] = dn::Strings::Current();
    return s;
}

}  // namespace deepnib
