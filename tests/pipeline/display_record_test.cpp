/*
 * Checks the text form of the display record without touching a display or a file: writing it,
 * reading it back, refusing damaged text, and deciding whether a display still runs the mode a
 * record names. The tests share one complete version 3 text, which serves both as the exact output
 * expected from the writer and as the base that is damaged in one place at a time. Version 2,
 * which has no ramp, is still read, while version 1 is refused. A refused text must not change the
 * caller's record.
 */
#include "pipeline/display_record.h"

#include <gtest/gtest.h>

namespace {

// Has to match the writer byte for byte, key order included. The doubled backslashes are C++
// escapes, so the text holds \\.\DISPLAY1 as it is. An empty gamma= stands for a record without a
// ramp, but the key itself must be there.
const std::string whole =
    "qor display restore 3\ndevice=\\\\.\\DISPLAY1\nwidth=1920\nheight=1080\nbits=32\nfrequency=60\nflags=2\n"
    "switched_width=1280\nswitched_height=720\nswitched_bits=32\nswitched_frequency=59\ngamma=\n";

// A ramp as a display keeps it: each colour rising from 0 to 0xFF00.
std::vector<std::uint16_t> linear_ramp() {
    std::vector<std::uint16_t> ramp(gamma_ramp_size);
    // The remainder restarts the rise for each colour: entry 1 is 0x0100, entry 255 is 0xFF00,
    // entry 256 is 0 again.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint16_t>((i % 256) << 8);
    return ramp;
}

}  // namespace

TEST(DisplayRecord, AWrittenRecordReadsBackTheSame) {
    const display_record record{L"\\\\.\\DISPLAY1", 1920, 1080, 32, 60, 2, 1280, 720, 32, 59, {}};
    EXPECT_EQ(format_display_record(record), whole);
    display_record with_gamma = record;
    with_gamma.gamma = linear_ramp();
    // The last of 768 entries. The others have a zero low byte, so this one shows that all 16 bits
    // are written.
    with_gamma.gamma[767] = 0xFFFF;
    const std::string text = format_display_record(with_gamma);
    // Four lowercase hexadecimal digits for each entry, high byte first: 0000, 0100, 0200 and the
    // start of 0300. At the far end entry 766 gives fe00, since 766 % 256 is 254, and the changed
    // last entry gives ffff.
    EXPECT_NE(text.find("\ngamma=00000100020003"), std::string::npos);
    EXPECT_NE(text.find("fe00ffff\n"), std::string::npos);
    // The extremes as well: an empty device, sizes of 1 with depth, rate and flags at 0, the
    // largest 32-bit number, and a device name outside ASCII.
    for (const display_record& r : {record, with_gamma, display_record{L"", 1, 1, 0, 0, 0, 1, 1, 0, 0, {}},
                                     display_record{L"Écran 2", 0xFFFFFFFFu, 7680, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 7, 0xFFFFFFFFu, 1, 2, {}}}) {
        display_record back;
        ASSERT_TRUE(parse_display_record(format_display_record(r), &back));
        EXPECT_EQ(back, r);
    }
}

TEST(DisplayRecord, AcceptsCrLfAndAnyKeyOrder) {
    display_record back;
    // A version 2 text, so it needs no gamma key. Every other key is present, only shuffled, and
    // an empty device is accepted.
    ASSERT_TRUE(parse_display_record("qor display restore 2\r\nswitched_frequency=0\r\nflags=0\r\nfrequency=0\r\n"
                                     "switched_bits=0\r\nbits=16\r\nheight=600\r\nswitched_height=480\r\n"
                                     "width=800\r\nswitched_width=640\r\ndevice=\r\n",
                                     &back));
    EXPECT_EQ(back, (display_record{L"", 800, 600, 16, 0, 0, 640, 480, 0, 0, {}}));
}

// A record an earlier launcher left when it died, without the ramp.
TEST(DisplayRecord, AnEarlierLaunchersRecordWithoutGammaIsRead) {
    display_record back;
    ASSERT_TRUE(parse_display_record("qor display restore 2\ndevice=\nwidth=1920\nheight=1080\nbits=32\n"
                                     "frequency=60\nflags=0\nswitched_width=1280\nswitched_height=720\n"
                                     "switched_bits=32\nswitched_frequency=60\n",
                                     &back));
    EXPECT_EQ(back, (display_record{L"", 1920, 1080, 32, 60, 0, 1280, 720, 32, 60, {}}));
}

// The launch's mode, 1280x720 at 32 bits and 60 Hz (or a depth and rate the record does not know).
TEST(DisplayRecord, TheDisplayStillRunsTheSwitchedModeWithinOneHertz) {
    struct row {
        std::uint32_t width, height, bits, frequency;
        bool known;  // the record knows depth and rate
        bool runs;
    };
    // Against 60 Hz, 59 and 61 are one away and pass, 58 is two away and fails. In the last two
    // rows depth and rate are unknown, so 16 bits at 144 Hz passes, but the size must still match
    // and 1024x720 fails.
    const row rows[] = {
        {1280, 720, 32, 60, true, true},  {1280, 720, 32, 59, true, true},  {1280, 720, 32, 61, true, true},
        {1280, 720, 32, 58, true, false}, {1280, 720, 32, 75, true, false}, {1280, 720, 16, 60, true, false},
        {1920, 1080, 32, 60, true, false}, {1280, 1024, 32, 60, true, false},
        {1280, 720, 16, 144, false, true}, {1024, 720, 16, 144, false, false},
    };
    for (const row& r : rows) {
        // Zero in the record stands for a depth or rate that is not known, and it is then left out
        // of the comparison.
        display_record record{L"", 1920, 1080, 32, 60, 0, 1280, 720, r.known ? 32u : 0u, r.known ? 60u : 0u, {}};
        EXPECT_EQ(runs_switched_mode(record, r.width, r.height, r.bits, r.frequency), r.runs)
            << r.width << "x" << r.height << " " << r.bits << " " << r.frequency << " known " << r.known;
    }
}

TEST(DisplayRecord, AnythingButAWholeRecordIsRefusedAndLeavesTheOutputAlone) {
    // Replaces the first match only, so "bits=32" hits the old mode's line and not switched_bits.
    // The text to replace must occur in whole, otherwise find gives npos and replace throws.
    auto replaced = [](std::string from, std::string to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each entry breaks one rule. Some are close to valid: 4294967296 is one more than 32 bits
    // hold, 00000000060 is refused for its length although its value would fit, and 32 letters
    // leave no room for the ending zero in a 32-character device name. The ramp with a g has the
    // full 3072 digits, 768 entries of four, so only the bad digit can be the reason.
    const std::string bad[] = {
        "",
        whole.substr(0, whole.size() - 1),                          // cut: no final line end
        whole.substr(0, whole.find("flags")),                       // cut at a line end: flags missing
        // An earlier launcher's record, which does not say what it switched to.
        "qor display restore 1\ndevice=\nwidth=1920\nheight=1080\nbits=32\nfrequency=60\nflags=0\n",
        replaced("switched_width=1280", "switched_width=0"),
        replaced("switched_height=720\n", ""),
        replaced("width=1920", "width=0"),
        replaced("height=1080", "height=0"),
        replaced("width=1920", "width=-1920"),
        replaced("width=1920", "width=+1920"),
        replaced("width=1920", "width= 1920"),
        replaced("width=1920", "width=1920x"),
        replaced("width=1920", "width="),
        replaced("bits=32", "bits=4294967296"),
        replaced("frequency=60", "frequency=00000000060"),          // 11 digits
        replaced("flags=2", "flags=2\nflags=2"),                    // twice
        replaced("flags=2", "colour=2"),                            // unknown key
        replaced("flags=2", "flags 2"),                             // no '='
        replaced("flags=2", "flags=2\n"),                           // an empty line
        replaced("\\\\.\\DISPLAY1", std::string(32, 'D')),          // longer than a mode holds
        replaced("\\\\.\\DISPLAY1", "DISPLAY\t1"),                  // control character
        replaced("\\\\.\\DISPLAY1", "\xC3\x28"),                    // not UTF-8
        replaced("gamma=", "gamma=0000"),                           // a ramp cut short
        replaced("gamma=", "gamma=" + std::string(3071, '0') + "g"),  // not hexadecimal
        replaced("gamma=\n", ""),                                   // version 3 without its ramp
        replaced("qor display restore 3", "qor display restore 2"),  // version 2 with a ramp
        "\xEF\xBB\xBF" + whole,                                     // a byte-order mark in front
    };
    for (const std::string& text : bad) {
        // Filled with a different value in each field, so a parser that stored some fields before
        // it met the error would be caught.
        display_record out{L"kept", 1, 2, 3, 4, 5, 6, 7, 8, 9, {}};
        EXPECT_FALSE(parse_display_record(text, &out)) << text;
        EXPECT_EQ(out, (display_record{L"kept", 1, 2, 3, 4, 5, 6, 7, 8, 9, {}})) << text;
    }
}
