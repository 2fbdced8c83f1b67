#pragma once
// Applies the layout rules to the main window: measures, scales and moves.
#include <windows.h>

#include <cstdint>

#include "ui/dpi_win32.h"
#include "ui/layout.h"
#include "ui/main_window_state_win32.h"

layout_metrics get_layout_metrics(HWND window);
// Places every control; at the end of WM_CREATE and on every WM_SIZE.
void layout_main_window(main_window_state& state);
// WM_SIZE: lays out again unless size and DPI are those of the last layout
// (the first showing of the window sends a WM_SIZE that changes nothing).
void layout_if_resized(main_window_state& state);
// Places the rows of the settings panel at its current scroll offset and
// updates its scroll bar; on its own when only the panel scrolled.
void layout_settings_rows(main_window_state& state);
