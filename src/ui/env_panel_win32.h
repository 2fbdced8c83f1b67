#pragma once
// One row per environment variable in the settings panel: a caption and an
// edit box or check box, with the variable's help as their tooltip.
#include "ui/main_window_state_win32.h"
#include "ui/settings_readback_win32.h"

// Creates every row's controls in list order, in the settings panel, and
// keeps their handles in state.rows.
void create_env_controls(main_window_state& state);
// Gives the caption and input of every row with help that help as their
// tooltip. Nothing needs it before the mouse rests on a row, so the window
// adds the tooltips once it is on the screen, not while the user waits.
void add_env_tooltips(const main_window_state& state);
