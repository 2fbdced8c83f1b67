#pragma once
// The rules that keep the game's output file small enough to send with a bug
// report however much the game writes: line ends become CR LF, and past a
// limit only the first and the last part of the output are kept, with one
// line between them saying how much was left out. Memory stays bounded too:
// the head goes to the file as it comes, and only the last part is held back
// in a ring of fixed size until the game has ended.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr std::uint64_t game_output_head_bytes = std::uint64_t{8} << 20;
inline constexpr std::uint64_t game_output_tail_bytes = std::uint64_t{8} << 20;

// Offsets count the output after its line ends were converted; the file's
// header line is not part of it.
struct output_bound {
    std::uint64_t head_limit = game_output_head_bytes;
    std::uint64_t tail_limit = game_output_tail_bytes;
    // A cut moves to a line end only within this many bytes; a longer line
    // is cut at a character boundary instead of losing most of a part.
    std::uint64_t line_reach = 65536;
    std::uint64_t total = 0;       // bytes taken so far
    std::uint64_t line_cut = 0;    // just past the last LF before head_limit; 0: none yet
    std::uint64_t char_cut = 0;    // the last character boundary at or before head_limit
    std::unique_ptr<char[]> ring;  // tail_limit + 1 bytes, made when the output first passes head_limit
    bool after_cr = false;         // the last byte was CR: an LF next already ends a CR LF
    bool at_line_start = true;     // nothing yet, or the last byte was LF
};

// Converts one piece of output (UTF-8) and appends to *to_file the bytes that
// go to the file now: everything up to head_limit + tail_limit bytes, nothing
// after. False when the ring cannot be allocated; nothing is taken then.
bool output_bound_take(output_bound* bound, std::string_view utf8, std::string* to_file);

// How the file is completed once the game has ended.
struct output_ending {
    bool cut = false;            // more than head_limit + tail_limit bytes came
    std::uint64_t keep_head = 0; // when cut: output bytes the file keeps before marker
    std::string marker;          // when cut: the line that says how much was left out
    std::string_view tail[2];    // when cut: the kept end, oldest first (views into the ring)
    std::string last;            // final_line on a line of its own, CR LF after it
};

// The head is cut after its last line end and the kept end starts after its
// first line end (each at a character boundary when no line end is within
// line_reach), so that no UTF-8 character, and where possible no line, is
// split around the marker.
output_ending output_bound_finish(const output_bound& bound, std::string_view final_line);

// "[... N bytes of game output left out ...]"
std::string format_left_out_line(std::uint64_t bytes);
