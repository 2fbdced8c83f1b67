#pragma once
// The keyboard focus while a job enables and disables the window's buttons.
// A disabled control cannot keep the focus, and Windows then leaves it
// nowhere: Tab does nothing and a keyboard user is stuck. So a job holds
// the focus on Launch (which reads Cancel while the job can be stopped), a
// control hands the focus on before it is disabled, and the end of the job
// gives Launch back the focus that it handed on.
#include <windows.h>

#include "ui/main_window_state_win32.h"

// Gives control the focus: now when the window is active, else when it is
// next activated.
void focus_control(main_window_state& state, HWND control);
// Disables control. When it has the focus, Launch takes it over or, while
// Launch is disabled too, the log view keeps it until the job ends.
void disable_keeping_focus(main_window_state& state, HWND control);
// At a job's end, once Launch is enabled: the focus that Launch handed to
// the log view, or that got lost, comes back to it. Focus that the user has
// moved on stays where it is.
void return_focus_to_launch(main_window_state& state);
