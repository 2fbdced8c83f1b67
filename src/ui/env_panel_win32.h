#pragma once
// One row per environment variable in the settings panel: a caption and an
// edit box or check box, with the variable's help as their tooltip.
#include "ui/settings_readback_win32.h"

// Creates every row's controls in list order, in the settings panel, and
// stores their handles in the records.
void create_env_controls();
// Gives the caption and input of every row with help that help as their
// tooltip. Nothing needs it before the mouse rests on a row, so the window
// adds the tooltips once it is on the screen, not while the user waits.
void add_env_tooltips();
