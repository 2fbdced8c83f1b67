#pragma once
// Starting from a shortcut (--launch): the window presses Launch as soon as
// it is up, through the same command as the button, questions included.
// When the game has ended the launcher closes and its process ends with
// the game's exit code; when the launch fails before the game has ended,
// the window stays open for the reason in the log, and the process ends
// with 1 once the player closes it. A second start of the folder with
// --launch asks the running window for the same.
#include <windows.h>

#include "ui/main_window_state_win32.h"

// For the entry point, once the window is shown: posts the press.
void press_launch_when_up(HWND main_window);
// WM_LAUNCHER_LAUNCH_ON_START; wParam says whether a second start asked.
void launch_on_start(main_window_state& state, bool asked_by_second_start);
// WM_LAUNCHER_LAUNCH_ASKED: a second start with --launch. True when the
// press is on its way; the launch then ends this process as its own
// --launch would, so that the second start can follow it to its end.
bool launch_asked(main_window_state& state);
// A job has started: when it is the press's launch, it is followed from here.
void follow_shortcut_launch(main_window_state& state);
// WM_LAUNCHER_GAME_ENDED.
void note_game_ended(main_window_state& state, DWORD exit_code);
// WM_LAUNCHER_DONE, with the window back to idle: true when the launch
// that ended was the press's and its game ran to the end, so the window
// closes; the process's exit code is settled either way.
bool shortcut_launch_closes(main_window_state& state);
