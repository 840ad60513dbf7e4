/*
 * Keeps a frame's cubes in an open-addressed hash table keyed by rounded centre, and tests cube
 * models and faces for the renderer. Add and Find probe linearly from the same hash, and a slot
 * counts as taken only if it bears the current stamp. CoveredFaces sees just the cubes added since
 * the last Clear, so add them before asking.
 */
#include "platform/render/CubeLattice.h"

#include <cmath>

namespace dn {
namespace {

constexpr float kQuantum = 512.0f;  // key steps per world unit

std::size_t Hash(glm::ivec3 key) {
    const auto x = static_cast<std::uint32_t>(key.x), y = static_cast<std::uint32_t>(key.y),
               z = static_cast<std::uint32_t>(key.z);
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ z * 0xC2B2AE3Du;
    // The table index uses only the low bits, so the shifts fold the high bits into them.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

bool SameSize(float a, float b) {
    return std::abs(a - b) <= 1e-3f * std::max(a, b);
}

}  // namespace

std::optional<float> LatticeCubeSize(const glm::mat4& model) {
    const float size = model[0][0];
    // Written as a negated test so that NaN is turned away along with zero and mirrored scales.
    if (!(size > 1e-6f)) return std::nullopt;
    const float tolerance = size * 1e-4f;
    if (std::abs(model[1][1] - size) > tolerance || std::abs(model[2][2] - size) > tolerance)
        return std::nullopt;
    if (std::abs(model[0][1]) > tolerance || std::abs(model[0][2]) > tolerance ||
        std::abs(model[1][0]) > tolerance || std::abs(model[1][2]) > tolerance ||
        std::abs(model[2][0]) > tolerance || std::abs(model[2][1]) > tolerance) {
        return std::nullopt;
    }
    return size;
}

// Bit axis * 2 is the positive side, the next one the negative. For size 2 and an eye offset of
// (3, 0, -1.5), +x and -z are set: 0x21.
std::uint8_t FacesTowards(glm::vec3 centre, float size, glm::vec3 eye) {
    const glm::vec3 d = eye - centre;
    const float half = size * 0.5f;
    std::uint8_t faces = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] > half) faces |= static_cast<std::uint8_t>(1u << (axis * 2));
        if (d[axis] < -half) faces |= static_cast<std::uint8_t>(1u << (axis * 2 + 1));
    }
    return faces;
}

void CubeLattice::Clear() {
    count_ = 0;
    // A new stamp frees every slot at once. Zero is kept for slots never used, so it must not
    // become current.
    if (++stamp_ == 0) {
        // After four billion frames the stamps wrap: start the slots afresh.
        for (Slot& slot : slots_) slot.stamp = 0;
        stamp_ = 1;
    }
}

glm::ivec3 CubeLattice::Key(glm::vec3 centre) {
    return glm::ivec3(glm::round(centre * kQuantum));
}

const CubeLattice::Slot* CubeLattice::Find(glm::ivec3 key) const {
    // An empty table would make the mask wrap round to all ones.
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        // Cubes are never removed singly, so a free slot ends the chain: the key cannot lie beyond
        // it.
        if (slot.stamp != stamp_) return nullptr;
        if (slot.key == key) return &slot;
    }
}

void CubeLattice::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    // Starting at 1024 and doubling keeps the size a power of two, which the index masks rely on.
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{glm::ivec3(0), 0.0f, 0});
    count_ = 0;
    for (const Slot& slot : old) {
        // Slots from earlier frames are dropped rather than moved.
        if (slot.stamp != stamp_) continue;
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Hash(slot.key) & mask;
        while (slots_[i].stamp == stamp_) i = (i + 1) & mask;
        slots_[i] = slot;
        ++count_;
    }
}

void CubeLattice::Add(glm::vec3 centre, float size) {
    // At most half full, so a probe ends soon at a free slot.
    if (static_cast<std::size_t>(count_ + 1) * 2 > slots_.size()) Grow();
    const glm::ivec3 key = Key(centre);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.stamp != stamp_) {
            slot = {key, size, stamp_};
            ++count_;
            return;
        }
        if (slot.key == key) return;  // two cubes in one place: the first one stands for both
    }
}

std::uint8_t CubeLattice::CoveredFaces(glm::vec3 centre, float size) const {
    std::uint8_t covered = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            glm::vec3 neighbour = centre;
            neighbour[axis] += side == 0 ? size : -size;
            // A size 2 cube at the origin looks for its -y neighbour at (0, -2, 0); a match sets
            // bit 3.
            const Slot* slot = Find(Key(neighbour));
            if (slot && SameSize(slot->size, size))
                covered |= static_cast<std::uint8_t>(1u << (axis * 2 + side));
        }
    }
    return covered;
}

}  // namespace dn
