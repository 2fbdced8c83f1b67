#pragma once
// A settings row's help: a tooltip while the mouse rests on the row, the
// same text below the row's input while that input has the keyboard focus,
// and the input's accessible description for screen readers.
#include <windows.h>

#include <cstddef>

#include "ui/main_window_state_win32.h"

// Gives every row its help and every reset button its accessible name
// ("Reset <caption>"). Nothing needs them before the window is on the
// screen, so it adds them then, not while the user waits.
void add_env_tooltips(main_window_state& state);
// The keyboard focus reached, or left, the input of the variable row of
// that index (an index into state.rows).
void show_focus_help(main_window_state& state, std::size_t row);
void hide_focus_help(main_window_state& state, std::size_t row);
// Keeps the shown help below its input when the input moves (the panel
// scrolled, the window moved).
void place_focus_help(const main_window_state& state);
