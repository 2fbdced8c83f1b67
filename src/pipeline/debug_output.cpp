/*
 * Holds the game's debug text to a byte budget per second and marks accepted text line by line for
 * the log. The caller's debug_output_budget carries all state between calls, and refused strings
 * are only counted until a later call hands the count out.
 */
#include "pipeline/debug_output.h"

#include "common/text.h"

namespace {

constexpr std::wstring_view mark = L"[debug] ";

}  // namespace

debug_output_turn take_debug_output(debug_output_budget* budget, std::size_t bytes, std::uint64_t now_ms) {
    debug_output_turn turn;
    // A clock that went back also opens a new second, since the unsigned difference wraps to a
    // huge value.
    if (!budget->started || now_ms - budget->second_start_ms >= 1000) {
        turn.left_out = budget->left_out;
        *budget = debug_output_budget{true, now_ms, 0, 0};
    }
    // 61440 used plus 4096 makes exactly 65536 and still fits.
    if (budget->used + bytes > debug_output_bytes_per_second) {
        ++budget->left_out;
        return turn;
    }
    budget->used += bytes;
    turn.read = true;
    return turn;
}

std::uint64_t debug_output_left_out(debug_output_budget* budget) {
    const std::uint64_t count = budget->left_out;
    budget->left_out = 0;
    return count;
}

std::wstring debug_output_lines(std::wstring_view text) {
    std::wstring lines;
    std::size_t position = 0;
    std::wstring_view line;
    while (next_line(text, &position, &line)) {
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.append(mark).append(line).append(L"\r\n");
    }
    return lines;
}

std::wstring debug_left_out_line(std::uint64_t count) {
    return std::wstring(mark) + L"(" + std::to_wstring(count) + L" debug string" + (count == 1 ? L"" : L"s") +
           L" left out: more than 64 KiB in one second)\r\n";
}
