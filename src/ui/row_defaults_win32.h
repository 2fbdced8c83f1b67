#pragma once
// Which settings rows hold something else than their defaults, and putting a
// row back to its default. A changed row shows its caption in bold and its
// reset button enabled; at the default the button is disabled, so Tab passes
// over it and a screen reader reads it as unavailable.
#include <windows.h>

#include "ui/main_window_state_win32.h"

// Looks at every row again: after the rows were made, and after a read-back
// that may have rewritten them.
void show_changed_rows(main_window_state& state);
// A notification of a control in the settings panel (its WM_COMMAND): an
// edit, a tick, a new choice, a reset, a row's input gaining or losing focus.
void on_settings_row_command(main_window_state& state, int id, int code);
bool is_row_reset_id(int id);
// Puts the row of that reset button back to its default. Only the control
// changes: Save stores it as it stores any other change.
void reset_settings_row(main_window_state& state, int reset_id);
