#pragma once
// Runs tweens: creates them, advances the live ones once a frame and recycles the finished ones. Needs
// Tween.h; knows nothing of the scene graph (a layer above binds tweens to transforms through getters,
// setters and `alive`).
//
// Contracts:
// - Update costs in proportion to the live tweens, and allocates nothing once the pool has grown to the
// largest
//   number of tweens alive at once (callbacks and setters may allocate on their own account).
// - A tween made during Update (say, from an OnComplete) first advances in the next Update.
// - Killing is quiet: no more setter calls, and OnComplete never runs. It is safe from inside any callback,
// also for
//   the tween whose callback is running.
// - A tween whose `alive` reads false is killed quietly before it next advances.
// - A tween only moves in an Update that gives it time (> 0); at time scale 0 scaled tweens stand still, also
// before
//   they start, while unscaled ones go on.
// - A tween of duration 0 sets its end value in its first Update and completes (one that loops forever keeps
// setting
//   the end value and never completes).
// - Not thread-safe: the main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/tween/Tween.h"

namespace dn {

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tweens the value from what `get` reads when the tween starts (after its delay) to `end` over `duration`
    // seconds. An empty getter starts from 0 (identity for a quaternion). An empty setter makes no tween and
    // returns an inactive id.
    template <TweenValue T>
    TweenId To(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, T end,
               float duration, TweenOptions options = {});

    // Swings the value out by `punch` and back through max(2, int(vibrato × duration)) waypoints, ending
    // exactly on the start value. `options.ease` shapes each segment (OutQuad unless set); `relative` does
    // not apply.
    TweenId Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch, float duration,
                  TweenOptions options = {}, int vibrato = 10, float elasticity = 1.f);

    // Moves the value to `end` in `jumps` (at least 1) hops of height `power`: x and z straight, y over the
    // hops. `options.ease` shapes the whole jump (OutQuad unless set).
    TweenId Jump(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 end, float power, int jumps,
                 float duration, TweenOptions options = {});

    void Update(float scaledDt, float unscaledDt);  // advances every live tween; a nested call does nothing
    bool Kill(TweenId id);                          // quietly; false if it was not active
    int KillAll(std::uint64_t targetKey);  // every live tween with that key, quietly; key 0 kills none
    void Clear();                          // kills every tween quietly, e.g. when a scene unloads
    bool IsActive(TweenId id) const;       // waiting out its delay or running
    // The loop kind of tweens made from now on whose options name none; Restart until set.
    void SetDefaultLoopKind(LoopKind kind) { defaultLoopKind_ = kind; }
    LoopKind defaultLoopKind() const { return defaultLoopKind_; }
    std::size_t ActiveCount() const { return live_; }   // tweens alive now
    std::size_t PoolSize() const { return poolSize_; }  // slots ever made; flat while tweens are recycled

  private:
    struct Slot {
        Tween tween;
        std::uint32_t generation = 1;
        bool live = false;
    };
    static constexpr std::uint32_t kChunkBits = 8;  // slots come in chunks of 256 that never move
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    Slot& At(std::uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    const Slot& At(std::uint32_t index) const {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    TweenId Add(Tween::Kind kind, Tween::AnyGetter get, Tween::AnySetter set, glm::vec4 end, float duration,
                TweenOptions&& options, float extra, int count);
    void Step(Slot& slot, float scaledDt, float unscaledDt);
    void End(Slot& slot);               // the tween stops now; its slot is freed when Update next passes it
    void Release(std::uint32_t index);  // back to the free list, callbacks dropped

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<std::uint32_t> active_;  // slots not yet released, in creation order
    std::vector<std::uint32_t> free_;
    std::uint32_t poolSize_ = 0;
    std::size_t live_ = 0;
    bool updating_ = false;
    LoopKind defaultLoopKind_ = LoopKind::Restart;
};

}  // namespace dn
