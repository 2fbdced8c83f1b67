#include "logging/utf8_tail.h"

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Sequence length announced by a lead byte; 0 for bytes that cannot lead.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The second byte is narrower after these leads: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool valid_second(unsigned char lead, unsigned char second) {
    switch (lead) {
        case 0xE0: return second >= 0xA0 && second <= 0xBF;
        case 0xED: return second >= 0x80 && second <= 0x9F;
        case 0xF0: return second >= 0x90 && second <= 0xBF;
        case 0xF4: return second >= 0x80 && second <= 0x8F;
        default: return is_continuation(second);
    }
}

}  // namespace

std::size_t utf8_unfinished_tail(std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char b = static_cast<unsigned char>(bytes[n - back]);
        if (is_continuation(b)) continue;
        const std::size_t length = sequence_length(b);
        if (length <= back) return 0;  // finished, or not a lead byte at all
        if (back >= 2 && !valid_second(b, static_cast<unsigned char>(bytes[n - back + 1]))) return 0;
        return back;
    }
    return 0;
}
