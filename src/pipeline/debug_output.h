#pragma once
// The game's debug output (OutputDebugString) as lines of its output. A game
// may print debug text in a tight loop; the bounds keep the launcher from
// reading without end out of its memory and the log from drowning.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How much of one string is read; the rest of a longer one is left out.
inline constexpr std::size_t debug_string_max_bytes = 4096;
// How much is read in one second; strings beyond it are counted, not read.
inline constexpr std::size_t debug_output_bytes_per_second = 64 * 1024;

struct debug_output_budget {
    bool started = false;
    std::uint64_t second_start_ms = 0;
    std::size_t used = 0;
    std::uint64_t left_out = 0;  // strings refused in the current second
};

struct debug_output_turn {
    bool read = false;            // the string may be read
    std::uint64_t left_out = 0;   // strings refused in the seconds before, to be named once now
};

// At now_ms a string of bytes (already cut to debug_string_max_bytes) comes.
debug_output_turn take_debug_output(debug_output_budget* budget, std::size_t bytes, std::uint64_t now_ms);
// What is still to be named when the game has ended.
std::uint64_t debug_output_left_out(debug_output_budget* budget);

// Every line of text marked as the game's debug output, "[debug] text\r\n";
// a last line without a line break gets one; an empty text gives nothing.
std::wstring debug_output_lines(std::wstring_view text);
// "[debug] (N debug strings left out: more than 64 KiB in one second)\r\n"
std::wstring debug_left_out_line(std::uint64_t count);
