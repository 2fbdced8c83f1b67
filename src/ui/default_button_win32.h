#pragma once
// The main window's default button, as a dialog keeps one: Enter presses the
// push button that has the focus, and anywhere else (in a settings field)
// Launch, while nothing runs. The window is no dialog: the message loop's
// dialog navigation asks it for the default with DM_GETDEFID, and its push
// buttons show the default frame themselves as the focus moves.
#include <windows.h>

#include "ui/main_window_state_win32.h"

// The button Enter presses outside a push button: Launch while the job
// state lets Enter launch, else none.
HWND enter_default(const main_window_state& state);
// Once the window's push buttons exist: each takes the default frame while
// it has the focus, and hands it back when the focus leaves. The state
// outlives the buttons.
void follow_focus_with_default_button(const main_window_state& state);
// Puts the default frame on the button of window that Enter presses while
// focus has the focus (fallback outside a push button; null: none), and
// takes it from every other push button of the window.
void show_default_button(HWND window, HWND focus, HWND fallback);
// DM_GETDEFID: the id of that button with DC_HASDEFID, or 0 for none (a
// job runs: Enter in a settings field must not cancel it).
LRESULT default_button_id(const main_window_state& state);
