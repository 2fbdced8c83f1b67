#pragma once
// The window's side of the launch controller (ui/launch_controller.h): each
// button, job message, second start, close request and end of the session
// becomes an event; the controller decides, and this carries out the
// effects in their order, then shows the state (ui/job_view_win32).
#include <windows.h>

#include "ui/main_window_state_win32.h"

// Any event: the next state, shown, and its effects carried out. A close
// among them may have destroyed the window and its state when this returns.
void handle_job_event(main_window_state& state, const job_event& event);
// The same for an event that is only its kind.
void handle_job_event(main_window_state& state, job_event_kind kind);

// WM_COMMAND of a button of the window.
void on_button(main_window_state& state, int id);
// A job's private message (WM_LAUNCHER_STATUS, _PROGRESS, _GAME_STARTING,
// _GAME_ENDED, _VERIFIED, _DONE) and the done timer: acted on only when
// wparam is the number of the job that runs; the reports come from its
// mailbox, and the end only once the job said so and its thread has ended.
// Any other values change nothing.
void on_job_message(main_window_state& state, UINT message, WPARAM wparam);
// WM_LAUNCHER_LAUNCH_ASKED: a second start with --launch. True when the
// press is on its way; the launch then ends this process as its own
// --launch would, so that the second start can follow it to its end.
bool on_launch_asked(main_window_state& state);
