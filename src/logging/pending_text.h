#pragma once
// The text that waits between the log's producers and the log view: appended
// at the end, taken from the front, grown by doubling, and bounded so that a
// window that stops draining cannot make the process grow without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Text is taken from the front by moving `start` rather than the rest of the
// text, and the buffer is compacted only once the space before `start` is at
// least as large as the text: a window that lags behind a busy producer
// would otherwise move up to the whole pending text for every share it
// takes, and the bound for every entry it drops.
struct pending_text {
    wchar_t* buffer = nullptr;    // the pending text is buffer + start, NUL-terminated
    std::uint32_t start = 0;
    std::uint32_t length = 0;     // units, terminator excluded
    std::uint32_t capacity = 0;   // units of buffer, terminator included; 0 while there is no buffer
};

inline std::wstring_view pending_view(const pending_text& pending) {
    return pending.buffer ? std::wstring_view(pending.buffer + pending.start, pending.length) : std::wstring_view();
}

// Same contract as std::realloc; tests pass one that fails.
using pending_reallocator = void* (*)(void* block, std::size_t bytes);

// The capacity that holds need units: 4096 for a first buffer, else twice the
// old one, doubled until need fits. 0 when need cannot fit in 32 bits.
std::uint32_t grown_pending_capacity(std::uint32_t capacity, std::uint64_t need);

// Characters the log view keeps when it trims itself under a limit of
// ring_buffer_bytes (two bytes a character): half the limit, and 4096 under
// a limit below 8192 bytes. A limit of 0 never trims; callers check it first.
constexpr std::uint32_t log_view_keep_units(std::uint32_t ring_buffer_bytes) {
    return ring_buffer_bytes > 8191 ? ring_buffer_bytes / 2 : 4096;
}

// Bound, in units, for the text pending while the view does not drain: the
// view keeps only its newest log_view_keep_units characters, so older
// pending text could never stay visible anyway. 0 (a view that is never
// trimmed) still gets a generous fixed bound.
inline constexpr std::uint32_t untrimmed_pending_bound = 4u * 1024 * 1024;
constexpr std::uint32_t pending_bound_for(std::uint32_t ring_buffer_bytes) {
    return ring_buffer_bytes == 0 ? untrimmed_pending_bound : log_view_keep_units(ring_buffer_bytes);
}

// Appends text. When more than bound units would be pending, the oldest go
// first, up to the next line start where the remaining pending text has one.
// False when the buffer could not grow: nothing changes then.
bool pending_append(pending_text* pending, std::wstring_view text, std::uint32_t bound,
                    pending_reallocator reallocate = std::realloc);

// How many units from the front of text one share takes: at most max, and
// one less where max would end the share between a CR and its LF or between
// the halves of a surrogate pair that are both there. Taken apart, the view
// shows the halves as an extra empty line or two broken characters.
std::size_t pending_share_length(std::wstring_view text, std::size_t max);

// Moves one share (pending_share_length) from the front into out, which gets
// a terminator, so it must hold max + 1 units. Returns the units moved.
std::size_t pending_take_front(pending_text* pending, wchar_t* out, std::size_t max);

void pending_free(pending_text* pending);
