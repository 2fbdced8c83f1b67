#pragma once
// One row per environment variable in the settings panel: a caption, an edit
// box or check box, and a button that puts the row back to its default.
#include "ui/main_window_state_win32.h"
#include "ui/settings_readback_win32.h"

// Creates the resolution row's reset and every variable row's controls in
// list order, in the settings panel, keeps their handles in state.rows and
// shows which rows differ from their defaults.
void create_env_controls(main_window_state& state);
