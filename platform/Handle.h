#pragma once
#include <cstdint>
#include <functional>

namespace dn {

// A slot index plus a generation. A handle whose slot has been reused (or freed) reads as gone.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never a live generation, so a default handle is null

    bool IsNull() const { return generation == 0; }
    uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
    friend bool operator==(Handle a, Handle b) = default;
};

}  // namespace dn

template <>
struct std::hash<dn::Handle> {
    size_t operator()(dn::Handle h) const noexcept { return std::hash<uint64_t>{}(h.Key()); }
};
