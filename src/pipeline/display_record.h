#pragma once
// The display mode a launch replaced, kept on disk while the desktop runs
// switched, so that the next start can put it back when the launcher died
// meanwhile (killed, crashed, a power cut). With it the display and the
// mode it was switched to: after an undock, or a mode the player chose
// since, the record no longer describes the desktop and is not acted on.
// With it too the display's gamma ramp before the game, which a game sets
// for its own brightness and a game that crashed leaves behind.
// A few lines of UTF-8 text, LF line ends:
//
//   qor display restore 3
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
//   gamma=0000010002000300...
//
// gamma is empty when the ramp could not be read, else its 768 values (red,
// green, blue, 256 each) as 4 hexadecimal digits each. Each key once, in any
// order; the text ends with a line end, so a cut file is told from a whole
// one. A record of version 2 (an earlier launcher's, without gamma) is read
// too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    std::vector<std::uint16_t> gamma;  // empty, or gamma_ramp_size values
    bool operator==(const display_record&) const = default;
};

// A display's gamma ramp: 256 steps for each of red, green and blue.
inline constexpr std::size_t gamma_ramp_size = 3 * 256;

// The longest device name a mode carries (a DEVMODE holds 32 units with the terminator).
inline constexpr std::size_t display_device_name_max = 31;

std::string format_display_record(const display_record& record);

// False for anything that is not a whole record as format_display_record
// writes it: not UTF-8, another first line, a key it does not know or twice
// or missing, a number that is not plain decimal within 32 bits, a size of
// 0 (of either mode), a device name too long or with control characters, no final line end.
// *record is filled only on success.
bool parse_display_record(std::string_view bytes, display_record* record);

// Whether a display whose current mode is now still runs the mode the
// record's launch switched to: the same size, the same depth when the
// record knows it, and the same rate within 1 Hz (a 59.94 Hz mode is listed
// as 59 by one call and 60 by another).
bool runs_switched_mode(const display_record& record, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                        std::uint32_t frequency);
