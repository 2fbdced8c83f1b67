#pragma once
// Choosing the display mode to switch to, apart from the system calls that
// read and change modes, so the rules can be tried on any list of modes.
#include <cstdint>
#include <string_view>
#include <vector>

struct display_mode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits = 0;       // colour depth; 0: unknown
    std::uint32_t frequency = 0;  // refresh rate in hertz
};

// "WxH" as swscanf("%dx%d") reads it; false for "native", empty text, anything
// malformed and sizes of 0 or below, which all mean: leave the display alone.
bool parse_system_resolution(std::wstring_view text, std::int32_t* width, std::int32_t* height);

// Index in modes of the mode to switch to, or -1 when none has that size
// (and a matching colour depth). reference: the current mode, when it could
// be read; a mode with its refresh rate wins, else the first candidate.
int find_display_mode(const std::vector<display_mode>& modes, std::int32_t width, std::int32_t height,
                      const display_mode* reference);
