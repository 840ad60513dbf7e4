/*
 * Flies a fixed pool of child coins along curves to the counter. OnDig and OnFoundTreasure go
 * through Launch, which turns the pen's world position into a screen point, and Burst, which other
 * code can also call with a point of its own, gives resting coins a start time. Update moves each
 * coin by its age, puts it back to rest when it lands and starts the counter's pop. A negative
 * startedAt marks a coin as free, so no separate list of free coins is kept.
 */
#include "game/hud/CoinFlight.h"

#include <algorithm>

#include "game/mine/GameManager.h"
#include "platform/camera/Camera.h"

namespace deepnib {

namespace {
// A coin rises in an arc: its path bends this far to the side and up, in reference pixels.
constexpr float kBendAside = 160.f;
constexpr float kBendUp = 260.f;
}  // namespace

void CoinFlight::Start() {
    // Cleared first, so another Start does not enter the same coins twice.
    flights_.clear();
    for (int i = 0; i < gameObject().childCount(); ++i) {
        dn::GameObject* child = gameObject().GetChild(i);
        if (auto* coin = child ? child->GetComponent<dn::RectTransform>() : nullptr) {
            flights_.push_back({coin});
            child->SetActive(false);
        }
    }
}

glm::vec2 CoinFlight::TargetPoint() const {
    const dn::RectTransform* icon = target.Get();
    return icon ? icon->Center() : glm::vec2(0.f);
}

void CoinFlight::OnDig() {
    const GameManager* run = GameManager::Instance();
    if (!run || !run->GameReadyToStart()) return;
    // lastLaunch_ is set in Burst, so a treasure or a burst from elsewhere also holds back the
    // next dig coin.
    if (time().time - lastLaunch_ < interval) return;
    Launch(1);
}

void CoinFlight::OnFoundTreasure(const EventValue&) {
    Launch(treasureCoins);
}

void CoinFlight::Launch(int count) {
    const GameManager* run = GameManager::Instance();
    const dn::GameObject* pen = run ? run->CurrentPen.Get() : nullptr;
    const dn::Camera* camera = dn::Camera::Main(world());
    if (!pen || !camera) return;
    const glm::vec3 seen = camera->WorldToScreenPoint(pen->transform().position());
    // A depth of zero or less means the pen is not in front of the camera, and its screen point
    // would be meaningless.
    if (seen.z <= 0.f) return;
    Burst(glm::vec2(seen), count);
}

void CoinFlight::Burst(glm::vec2 from, int count) {
    const dn::RectTransform* area = gameObject().GetComponent<dn::RectTransform>();
    if (!area || !target.Get()) return;
    const double now = time().time;
    lastLaunch_ = now;
    for (Flight& flight : flights_) {
        if (count == 0) break;
        dn::RectTransform* coin = flight.coin.Get();
        // Coins already in the air are left alone, so a burst larger than the number of resting
        // coins sends fewer.
        if (!coin || flight.startedAt >= 0.0) continue;
        // Each coin of a burst leaves a moment after the one before, from a little apart, so they read as
        // many.
        const float spread = float(count % 3) - 1.f;
        // count falls with each coin and varies its path. In a burst of 6, the first coin has
        // spread -1, starts 30 to the left, bends 0 aside and leaves after 0.25 s; the next has
        // spread 1, starts 30 to the right and 24 along y, bends 160 aside and leaves after 0.2 s.
        // The decrement must come after spread and the offset are worked out.
        flight.from = from + glm::vec2(spread * 30.f, float(count % 2) * 24.f);
        flight.bend = glm::vec2(spread * kBendAside * 0.5f + kBendAside * 0.5f, -kBendUp);
        flight.startedAt = now + 0.05 * double(--count);
        coin->gameObject().SetActive(true);
        coin->anchoredPosition = flight.from - area->ContentOrigin();
        // The coin is active before its turn to leave; scale 0 hides it, and Update keeps it at 0
        // until startedAt.
        coin->gameObject().transform().SetLocalScale(glm::vec3(0.f));
    }
}

int CoinFlight::CoinsInFlight() const {
    return int(
        std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.startedAt >= 0.0; }));
}

void CoinFlight::Update() {
    const double now = time().time;
    const dn::RectTransform* area = gameObject().GetComponent<dn::RectTransform>();
    const glm::vec2 to = TargetPoint();
    for (Flight& flight : flights_) {
        if (flight.startedAt < 0.0) continue;
        dn::RectTransform* coin = flight.coin.Get();
        if (!coin || !area) {
            flight.startedAt = -1.0;
            continue;
        }
        const float t = std::clamp(float((now - flight.startedAt) / flightSeconds), 0.f, 1.f);
        if (now >= flight.startedAt + flightSeconds) {
            coin->gameObject().SetActive(false);
            flight.startedAt = -1.0;
            // Each landing starts the pop over, even if the last one is still running.
            poppedAt_ = now;
            continue;
        }
        // A curve through the bend: quick to leave, easing into the counter.
        const float s = 1.f - (1.f - t) * (1.f - t);
        // Control point of a quadratic Bézier curve. Its weight peaks at one half, when s is 0.5,
        // so a bend of 260 lifts the path by 130 there. Since s eases out, half the flight time
        // already gives s = 0.75.
        const glm::vec2 control = (flight.from + to) * 0.5f + flight.bend;
        const glm::vec2 at = (1.f - s) * (1.f - s) * flight.from + 2.f * (1.f - s) * s * control + s * s * to;
        coin->anchoredPosition = at - area->ContentOrigin();
        // Grows in over the first fifth of the flight while shrinking slowly towards 0.65 at the
        // counter. At t = 0.2, s is 0.36 and the size about 0.87.
        const float size = now < flight.startedAt ? 0.f : std::min(1.f, t * 5.f) * (1.f - 0.35f * s);
        coin->gameObject().transform().SetLocalScale(glm::vec3(size));
    }
    if (poppedAt_ < 0.0) return;
    dn::RectTransform* pill = counter.Get();
    const float since = float(now - poppedAt_) / popSeconds;
    // The last frame of a pop still runs the lines below with swell 0, which puts the counter back
    // at exactly 1.
    if (since >= 1.f) poppedAt_ = -1.0;
    if (pill) {
        // Half a sine wave: with pop at 0.1 the scale peaks at 1.1 halfway through popSeconds.
        const float swell = since >= 1.f ? 0.f : pop * std::sin(since * 3.14159265f);
        pill->gameObject().transform().SetLocalScale(glm::vec3(1.f + swell));
    }
}

}  // namespace deepnib
