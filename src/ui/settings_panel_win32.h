#pragma once
// The settings panel scrolls when its rows do not fit: by its scroll bar, by
// the mouse wheel, and to whichever row keyboard focus moves to.
#include <windows.h>

#include <cstdint>

#include "ui/main_window_state_win32.h"

// Turns the plain panel into one that answers its scroll bar and the wheel.
void make_settings_panel_scrollable(main_window_state& state);
// Scrolls so that the focused control is visible, when it is in the panel.
void reveal_focused_setting(main_window_state& state);
