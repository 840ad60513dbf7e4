/*
 * Turns arbitrary bytes into a one-line quote in a single pass that copies or escapes one
 * character or byte at a time.
 */
#include "platform/Excerpt.h"

#include "platform/Utf8.h"

namespace dn {

std::string Excerpt(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Checked between pieces, so no escape or UTF-8 sequence is cut in half: with a limit of
        // 1, a newline still gives both characters of its escape.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c == '\\') {
            // Doubled, so a backslash in the text cannot pass for an escape written here.
            out += "\\\\";
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (size_t n = Utf8SequenceLength(text, i); n > 1) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        }
    }
    return out;
}

}  // namespace dn
