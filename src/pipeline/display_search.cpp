#include "pipeline/display_search.h"

#include "common/text.h"

namespace {

bool is_scanf_space(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// One %d conversion: blanks, an optional sign, at least one digit.
bool scan_int(std::wstring_view text, std::size_t* i, std::int32_t* out) {
    while (*i < text.size() && is_scanf_space(text[*i])) ++*i;
    bool negative = false;
    if (*i < text.size() && (text[*i] == L'+' || text[*i] == L'-')) {
        negative = text[*i] == L'-';
        ++*i;
    }
    const std::size_t digits = *i;
    long long value = 0;
    while (*i < text.size() && text[*i] >= L'0' && text[*i] <= L'9') {
        if (value <= 0x100000000LL) value = value * 10 + (text[*i] - L'0');
        ++*i;
    }
    if (*i == digits) return false;
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    *out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

bool parse_system_resolution(std::wstring_view text, std::int32_t* width, std::int32_t* height) {
    if (text.empty() || str_equal_nocase(text, L"native")) return false;
    std::size_t i = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (!scan_int(text, &i, &w)) return false;
    if (i >= text.size() || text[i] != L'x') return false;
    ++i;
    if (!scan_int(text, &i, &h)) return false;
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
        if (static_cast<std::int64_t>(m.width) != width || static_cast<std::int64_t>(m.height) != height) continue;
        const bool depth_ok = !reference || reference->bits == 0 || m.bits == 0 || m.bits == reference->bits;
        if (!depth_ok) continue;
        if (first < 0) first = static_cast<int>(i);
        if (reference && m.frequency == reference->frequency) return static_cast<int>(i);
    }
    return first;
}
