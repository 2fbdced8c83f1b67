#pragma once
// One row per environment variable in the settings panel: a caption, an edit
// box or check box, and a button that puts the row back to its default.
#include "ui/main_window_state_win32.h"
#include "ui/settings_readback_win32.h"

// Fills the settings panel once: the resolution row (its caption, the list,
// filled for the current display, and its reset), then every variable row,
// each placed where the window's layout puts it.
void fill_settings_panel(main_window_state& state);
