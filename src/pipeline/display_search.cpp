/*
 * Reads the wanted size from text and finds a mode of that size in a list. The functions share no
 * state.
 */
#include "pipeline/display_search.h"

#include "common/text.h"

bool parse_system_resolution(std::wstring_view text, std::int32_t* width, std::int32_t* height) {
    if (text.empty() || str_equal_nocase(text, L"native")) return false;
    std::size_t i = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (!scan_int32(text, &i, &w)) return false;
    // Only a lower-case 'x' directly after the first number is accepted.
    if (i >= text.size() || text[i] != L'x') return false;
    ++i;
    if (!scan_int32(text, &i, &h)) return false;
    if (w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

int find_display_mode(const std::vector<display_mode>& modes, std::int32_t width, std::int32_t height,
                      const display_mode* reference) {
    int first = -1;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const display_mode& m = modes[i];
        // Both sides are widened to 64 bits so that a negative size matches nothing; as a 32-bit
        // comparison, -1 would equal 4294967295.
        if (static_cast<std::int64_t>(m.width) != width || static_cast<std::int64_t>(m.height) != height) continue;
        // A depth of 0 on either side is unknown and rules nothing out.
        const bool depth_ok = !reference || reference->bits == 0 || m.bits == 0 || m.bits == reference->bits;
        if (!depth_ok) continue;
        if (first < 0) first = static_cast<int>(i);
        // With a 60 Hz reference and candidates at 75 and 60 Hz, the second is returned; without a
        // 60 Hz one, the first.
        if (reference && m.frequency == reference->frequency) return static_cast<int>(i);
    }
    return first;
}
