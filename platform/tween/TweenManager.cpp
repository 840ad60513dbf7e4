/*
 * Owns the tweens in a pool of chunks and runs them in Update. To, Punch and Jump pass through
 * Add, which takes a free slot, sets up its Tween and appends it to active_; Step advances a tween
 * and runs its completion callback. Ending a tween only marks its slot dead and changes the
 * generation, which outdates its TweenId. A later pass of Update empties the slot and returns it
 * to free_, so callbacks may start or kill tweens in mid-pass.
 */
#include "platform/tween/TweenManager.h"

namespace dn {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

template <TweenValue T>
TweenId TweenManager::To(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, T end,
                         float duration, TweenOptions options) {
    if (!set) return {};
    // A missing getter stays the empty alternative, so Start begins from 0 or the identity
    // rotation instead of calling an empty function, which would throw.
    Tween::AnyGetter getter;
    if (get) getter = std::move(get);
    return Add(Tween::Kind::Value, std::move(getter), std::move(set), Tween::Pack(end), duration,
               std::move(options), 0.f, 0);
}

template TweenId TweenManager::To<float>(Getter<float>, Setter<float>, float, float, TweenOptions);
template TweenId TweenManager::To<glm::vec2>(Getter<glm::vec2>, Setter<glm::vec2>, glm::vec2, float,
                                             TweenOptions);
template TweenId TweenManager::To<glm::vec3>(Getter<glm::vec3>, Setter<glm::vec3>, glm::vec3, float,
                                             TweenOptions);
template TweenId TweenManager::To<glm::vec4>(Getter<glm::vec4>, Setter<glm::vec4>, glm::vec4, float,
                                             TweenOptions);
template TweenId TweenManager::To<glm::quat>(Getter<glm::quat>, Setter<glm::quat>, glm::quat, float,
                                             TweenOptions);

TweenId TweenManager::Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch, float duration,
                            TweenOptions options, int vibrato, float elasticity) {
    if (!set) return {};
    Tween::AnyGetter getter;
    if (get) getter = std::move(get);
    return Add(Tween::Kind::Punch, std::move(getter), std::move(set), Tween::Pack(punch), duration,
               std::move(options), elasticity, vibrato);
}

TweenId TweenManager::Jump(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 end, float power,
                           int jumps, float duration, TweenOptions options) {
    if (!set) return {};
    Tween::AnyGetter getter;
    if (get) getter = std::move(get);
    return Add(Tween::Kind::Jump, std::move(getter), std::move(set), Tween::Pack(end), duration,
               std::move(options), power, jumps);
}

TweenId TweenManager::Add(Tween::Kind kind, Tween::AnyGetter get, Tween::AnySetter set, glm::vec4 end,
                          float duration, TweenOptions&& options, float extra, int count) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = poolSize_++;
        // Slots don't move when the vector of chunks grows, so the Slot& held by Step stays valid
        // while a callback adds tweens.
        if ((index >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
    }
    Slot& slot = At(index);
    slot.tween.Init(kind, std::move(get), std::move(set), end, duration, std::move(options),
                    defaultLoopKind_);
    if (kind == Tween::Kind::Punch) slot.tween.SetPunch(count, extra);
    if (kind == Tween::Kind::Jump) slot.tween.SetJump(extra, count);
    slot.live = true;
    active_.push_back(index);
    ++live_;
    return {index, slot.generation};
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // A callback that calls Update gets no second pass, which would compact active_ under this
    // one.
    if (updating_) return;
    updating_ = true;
    // Compacts in place, keeping creation order. Entries appended by callbacks during the pass sit past
    // `count` and are only moved down, so they first advance next Update.
    const std::size_t count = active_.size();
    // With 3, 7, 4 in active_ and 7 dead, the list becomes 3, 4 and slot 7 goes to free_.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = active_[i];
        Slot& slot = At(index);
        if (slot.live) Step(slot, scaledDt, unscaledDt);
        if (slot.live)
            active_[kept++] = index;
        else
            Release(index);
    }
    for (std::size_t i = count; i < active_.size(); ++i) active_[kept++] = active_[i];
    active_.resize(kept);
    updating_ = false;
}

void TweenManager::Step(Slot& slot, float scaledDt, float unscaledDt) {
    Tween& tween = slot.tween;
    // Alive runs user code that may itself kill the tween, so live is tested again to keep End
    // from running twice and miscounting live_.
    if (!tween.Alive()) {
        if (slot.live) End(slot);
        return;
    }
    if (!slot.live) return;  // its alive check killed it
    const float dt = tween.Unscaled() ? unscaledDt : scaledDt;
    // A tween whose clock is stopped stands still, its delay included, though its alive check has
    // already run.
    if (!(dt > 0.f)) return;
    const std::uint32_t generation = slot.generation;
    const bool done = tween.Advance(dt);
    if (!slot.live || slot.generation != generation) return;  // its setter killed it
    if (!done) return;
    // Unlinked before the callback runs, so the callback may start, kill or query tweens freely.
    std::function<void()> onComplete = tween.TakeOnComplete();
    End(slot);
    if (onComplete) onComplete();
}

// Leaves the callbacks in place, since it may be running inside one of them; Release drops them
// later. The generation skips 0 on wrap-around because 0 marks an id that names nothing.
void TweenManager::End(Slot& slot) {
    slot.live = false;
    if (++slot.generation == 0) slot.generation = 1;
    --live_;
}

void TweenManager::Release(std::uint32_t index) {
    At(index).tween.Reset();
    free_.push_back(index);
}

// The value stays where the last update put it, and onComplete doesn't run.
bool TweenManager::Kill(TweenId id) {
    if (!IsActive(id)) return false;
    End(At(id.index));
    return true;
}

int TweenManager::KillAll(std::uint64_t targetKey) {
    if (targetKey == 0) return 0;
    int killed = 0;
    // End leaves active_ as it is, so the loop can go on.
    for (const std::uint32_t index : active_) {
        Slot& slot = At(index);
        if (slot.live && slot.tween.TargetKey() == targetKey) {
            End(slot);
            ++killed;
        }
    }
    return killed;
}

void TweenManager::Clear() {
    for (const std::uint32_t index : active_) {
        Slot& slot = At(index);
        if (slot.live) End(slot);
    }
}

// The index is checked before At uses it. A reused slot fails on its generation: an id of
// generation 4 is inactive once the slot is at 5.
bool TweenManager::IsActive(TweenId id) const {
    if (id.generation == 0 || id.index >= poolSize_) return false;
    const Slot& slot = At(id.index);
    return slot.live && slot.generation == id.generation;
}

}  // namespace dn
