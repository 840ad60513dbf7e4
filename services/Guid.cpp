/*
 * Builds random version 4 identifiers from two 64-bit draws and checks the text form of stored
 * ones.
 */
#include "services/Guid.h"

#include <cstdint>
#include <random>

namespace kit {

std::string NewGuid() {
    // Seeded once, on the first call; later calls only draw from it.
    static std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    uint64_t hi = generator(), lo = generator();
    hi = (hi & 0xffffffffffff0fffull) | 0x0000000000004000ull;  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    lo = (lo & 0x3fffffffffffffffull) | 0x8000000000000000ull;  // RFC 4122 variant
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        // Here i counts digits, not characters: hyphens before digits 8, 12, 16 and 20 land at
        // positions 8, 13, 18 and 23, where IsGuid expects them.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        uint64_t word = i < 16 ? hi : lo;
        out += kHex[(word >> (60 - 4 * (i % 16))) & 0xf];
    }
    return out;
}

bool IsGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace kit
