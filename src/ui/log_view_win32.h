#pragma once
// Moves the log sink's pending text into the log view, a share per message.
#include <windows.h>

#include <cstdint>

// The handler of WM_LAUNCHER_LOG for window: moves a share of the pending
// text into view (null: the text stays pending), trimming the view's front
// against limit_bytes of UTF-16 text (0: never trimmed). Returns 0.
LRESULT drain_log_view(HWND window, HWND view, std::uint32_t limit_bytes);
// Characters in the view, counted as its positions are (a line end is one).
std::int64_t log_view_length(HWND view);
// The read-only view is reached with Tab like any control, and left with it:
// it does not keep Tab for itself as an editor would.
void let_tab_leave_log_view(HWND view);
