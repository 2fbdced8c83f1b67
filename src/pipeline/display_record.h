#pragma once
// The display mode a launch replaced, kept on disk while the desktop runs
// switched, so that the next start can put it back when the launcher died
// meanwhile (killed, crashed, a power cut). With it the display and the
// mode it was switched to: after an undock, or a mode the player chose
// since, the record no longer describes the desktop and is not acted on.
// A few lines of UTF-8 text, LF line ends:
//
//   qor display restore 2
//   device=\\.\DISPLAY1
//   width=1920
//   height=1080
//   bits=32
//   frequency=60
//   flags=0
//   switched_width=1280
//   switched_height=720
//   switched_bits=32
//   switched_frequency=60
//
// Each key once, in any order; the text ends with a line end, so a cut file
// is told from a whole one.
#include <cstdint>
#include <string>
#include <string_view>

struct display_record {
    std::wstring device;         // the switched display's device name, at most 31 units; empty: the primary
    std::uint32_t width = 0;     // pixels, at least 1
    std::uint32_t height = 0;    // pixels, at least 1
    std::uint32_t bits = 0;      // colour depth; 0: not known
    std::uint32_t frequency = 0; // refresh rate in hertz; 0: not known
    std::uint32_t flags = 0;     // the mode's display flags (interlaced and the like)
    // The mode the launch switched to; its depth and rate 0 when not known.
    std::uint32_t switched_width = 0;   // at least 1
    std::uint32_t switched_height = 0;  // at least 1
    std::uint32_t switched_bits = 0;
    std::uint32_t switched_frequency = 0;
    bool operator==(const display_record&) const = default;
};

// The longest device name a mode carries (a DEVMODE holds 32 units with the terminator).
inline constexpr std::size_t display_device_name_max = 31;

std::string format_display_record(const display_record& record);

// False for anything that is not a whole record as format_display_record
// writes it: not UTF-8, another first line, a key it does not know or twice
// or missing, a number that is not plain decimal within 32 bits, a size of
// 0 (of either mode), a device name too long or with control characters, no final line end.
// *record is filled only on success.
bool parse_display_record(std::string_view bytes, display_record* record);
