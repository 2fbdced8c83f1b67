/*
 * Turns display modes into a list of distinct sizes, largest first, and carries a size as one
 * 32-bit number. collect_resolutions filters the modes and orders them with compare_resolutions;
 * resolution_label words an entry for display. resolution_item_data packs an entry, and
 * resolution_setting_of turns that number back into setting text, with 0 meaning native to both.
 */
#include "ui/resolution_list.h"

#include <algorithm>

#include "lang/ui_text.h"

int compare_resolutions(const resolution_entry& a, const resolution_entry& b) {
    // Widened before multiplying, since the product of two 32-bit sides can overflow 32 bits.
    const std::int64_t area_a = static_cast<std::int64_t>(a.width) * a.height;
    const std::int64_t area_b = static_cast<std::int64_t>(b.width) * b.height;
    if (area_a != area_b) return area_a > area_b ? -1 : 1;
    // Equal areas put the wider size first, so different sizes never tie.
    if (a.width != b.width) return a.width > b.width ? -1 : 1;
    return 0;
}

const wchar_t* aspect_label(const resolution_entry& entry) {
    const wchar_t* wide = ui_text(text_id::main_wide).c_str();
    if (entry.width <= 0 || entry.height <= 0) return wide;
    const double ratio = static_cast<double>(entry.width) / static_cast<double>(entry.height);
    // A band, because sizes such as 1366 x 1024 (1.334) are not exactly 4:3; 1280 x 1024 (1.25)
    // falls outside it.
    return ratio > 1.3 && ratio < 1.36 ? L"4:3" : wide;
}

std::wstring resolution_label(const resolution_entry& entry) {
    // Two 32-bit numbers and a short label always fit the 127 units the list
    // item's buffer holds.
    return std::to_wstring(entry.width) + L" x " + std::to_wstring(entry.height) + L" (" + aspect_label(entry) + L")";
}

std::vector<resolution_entry> collect_resolutions(const display_mode* current, const std::vector<display_mode>& modes) {
    std::vector<resolution_entry> kept;
    if (!current) return kept;
    for (const display_mode& m : modes) {
        if (m.width < 640 || m.height < 360 || m.width > current->width || m.height > current->height) continue;
        // A depth of 0, on either side, matches any depth.
        if (current->bits != 0 && m.bits != 0 && m.bits != current->bits) continue;
        // Sizes are bounded by the current mode, which a display reports in far fewer than 31 bits.
        const resolution_entry entry{static_cast<std::int32_t>(m.width), static_cast<std::int32_t>(m.height)};
        const bool listed = std::any_of(kept.begin(), kept.end(), [&](const resolution_entry& e) {
            return e.width == entry.width && e.height == entry.height;
        });
        if (listed) continue;
        // The cap counts distinct sizes in the order of modes, before the sort.
        if (kept.size() == max_resolution_entries) break;
        kept.push_back(entry);
    }
    std::sort(kept.begin(), kept.end(),
              [](const resolution_entry& a, const resolution_entry& b) { return compare_resolutions(a, b) < 0; });
    return kept;
}

std::uint32_t resolution_item_data(const resolution_entry& entry) {
    if (entry.width < 1 || entry.width > 65535 || entry.height < 1 || entry.height > 65535) return 0;
    // Width in the high half, height in the low: 1920 x 1080 gives 0x07800438.
    return (static_cast<std::uint32_t>(entry.width) << 16) | static_cast<std::uint32_t>(entry.height);
}

std::wstring resolution_setting_of(std::uint32_t item_data) {
    const std::uint32_t width = (item_data >> 16) & 0xFFFF;
    const std::uint32_t height = item_data & 0xFFFF;
    if (width == 0 || height == 0) return L"native";
    return std::to_wstring(width) + L"x" + std::to_wstring(height);
}
