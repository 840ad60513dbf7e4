#pragma once
// The one UTF-8 decoder: text layout walks code points with it, the save writer and log excerpts check
// sequences with it.
#include <cstddef>
#include <string_view>

namespace dn {

struct Utf8Decoded {
    char32_t code = 0;       // meaningful only when valid
    std::size_t length = 1;  // bytes taken: the whole sequence, or the broken part of one (at least 1)
    bool valid = false;
};

// Decodes the sequence that starts at text[at] (`at` must be inside `text`). A stray continuation byte, a
// cut-off, overlong or surrogate sequence, or a code point past U+10FFFF is invalid; a sequence broken by a
// byte that does not continue it takes only the bytes before that byte, so decoding resumes there.
Utf8Decoded DecodeUtf8(std::string_view text, std::size_t at);

// Length (1 to 4) of the well-formed sequence at text[at], or 0 when it is not one.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const Utf8Decoded d = DecodeUtf8(text, at);
    return d.valid ? d.length : 0;
}

}  // namespace dn
