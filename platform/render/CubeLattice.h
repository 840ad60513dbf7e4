#pragma once
// Cubes packed edge to edge, as the mine's pieces are, hide the faces they share. The lattice records the
// frame's axis-aligned opaque cubes by centre and size and answers which faces of a cube touch a
// neighbour of the same size, so the renderer can skip faces no camera can see and cubes with none left.
//
// Centres match to within 1/512 of a unit: a neighbour that close covers the face however the cubes got
// there. Capacity grows with use and is kept, so a steady frame allocates nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace dn {

// Face bits in the order +x, -x, +y, -y, +z, -z.
inline constexpr std::uint8_t kAllCubeFaces = 0x3F;

// The edge length of a cube model whose axes are the world's (no rotation, no mirror) with one scale on
// all three; nothing for any other model.
std::optional<float> LatticeCubeSize(const glm::mat4& model);

// The faces of a cube at centre with edge size that look towards an eye at eye (a face the eye is level
// with counts as facing away: it shows no area).
std::uint8_t FacesTowards(glm::vec3 centre, float size, glm::vec3 eye);

class CubeLattice {
  public:
    void Clear();  // forgets every cube in constant time
    void Add(glm::vec3 centre, float size);
    // Bit set for each face whose neighbour of the same size (within a thousandth) is in the lattice.
    std::uint8_t CoveredFaces(glm::vec3 centre, float size) const;
    int GetCount() const { return count_; }

  private:
    struct Slot {
        glm::ivec3 key;
        float size;
        std::uint32_t stamp;  // the slot is taken when this is the lattice's current stamp
    };

    static glm::ivec3 Key(glm::vec3 centre);
    const Slot* Find(glm::ivec3 key) const;
    void Grow();

    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    int count_ = 0;
};

}  // namespace dn
