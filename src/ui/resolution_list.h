#pragma once
// The sizes the resolution list offers, their order and labels, and the
// setting text an item stands for. No window here: the picker feeds it the
// modes the display reports.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/display_search.h"

struct resolution_entry {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline constexpr std::size_t max_resolution_entries = 256;

// Larger area first; equal areas: larger width first. <0, 0 or >0.
int compare_resolutions(const resolution_entry& a, const resolution_entry& b);
// "4:3" for ratios strictly between 1.3 and 1.36, "Wide" for everything else.
const wchar_t* aspect_label(const resolution_entry& entry);
// "1024 x 768 (4:3)".
std::wstring resolution_label(const resolution_entry& entry);

// The sizes worth offering: at least 640 x 360, no larger than the current
// mode, of the current colour depth (0 on either side matches), each size
// once, at most 256, sorted. current: null when it could not be read, which
// offers nothing.
std::vector<resolution_entry> collect_resolutions(const display_mode* current, const std::vector<display_mode>& modes);

// What a list item carries: (width << 16) | height, or 0 for "Native" and for
// sizes that do not fit in 16 bits.
std::uint32_t resolution_item_data(const resolution_entry& entry);
// The system_resolution text for an item's data: "WxH", or "native".
std::wstring resolution_setting_of(std::uint32_t item_data);
