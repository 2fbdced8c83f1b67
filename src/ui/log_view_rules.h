#pragma once
// The log view's bounds: how much text one WM_LAUNCHER_LOG moves, and how
// much of the front goes once the view holds more than its limit.
#include <cstdint>

// At most this many characters move per message, so a burst of child output
// never blocks the UI thread for long.
inline constexpr std::uint32_t log_drain_chunk = 8192;

// How many leading characters to cut from a view that now holds length
// characters (2 bytes each) under a limit in bytes; 0: no trim. The view then
// keeps log_view_keep_units(limit) characters; a limit of 0 never trims.
std::int64_t log_trim_cut(std::uint32_t limit_bytes, std::int64_t length);
