/*
 * Decodes one code point: the lead byte gives the sequence length, each continuation byte adds six
 * bits, and the result is then checked against the ranges UTF-8 allows.
 */
#include "platform/Utf8.h"

namespace dn {

Utf8Decoded DecodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    int extra = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return {0, 1, false};
    }
    std::size_t length = 1;
    for (int i = 0; i < extra; ++i, ++length) {
        if (at + length >= text.size() || (byte(at + length) & 0xC0) != 0x80) return {0, length, false};
        code = code << 6 | (byte(at + length) & 0x3F);
    }
    // The smallest code point that needs each number of continuation bytes: C0 80 yields 0, below
    // 0x80, so it is overlong.
    constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    const bool valid = code >= kSmallest[extra] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return {code, length, valid};
}

}  // namespace dn
