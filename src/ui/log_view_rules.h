#pragma once
// The log view's bounds: how much text one WM_LAUNCHER_LOG moves, and how
// much of the front goes once the view holds more than its limit.
#include <cstdint>
#include <string_view>

// At most this many characters move per message, so a burst of child output
// never blocks the UI thread for long.
inline constexpr std::uint32_t log_drain_chunk = 8192;

// How many leading characters to cut from a view that now holds length
// characters (2 bytes each) under a limit in bytes; 0: no trim. The view then
// keeps log_view_keep_units(limit) characters; a limit of 0 never trims.
std::int64_t log_trim_cut(std::uint32_t limit_bytes, std::int64_t length);

// The part of a share that the view appends, given whether the share before
// it ended in CR. Shares never part a CR from an LF that is already pending,
// but a CR can be all that is pending when one is taken and its LF comes with
// the next entry; the view already shows that CR as a line end, as it would
// the whole CR LF, so the LF is left out.
std::wstring_view log_share_to_append(std::wstring_view share, bool after_cr);
