#pragma once
// The last stage of a launch: start the game with its variables and its
// output in the log, wait for it, and put everything back.
#include "pipeline/display_mode_win32.h"

// True when the game was started and its end was seen. On every path the
// display is restored when the run switched it; once the environment has been
// changed it is put back and the log file reopened before this returns.
// window is told when the game is about to start (WM_LAUNCHER_GAME_STARTING).
bool launch_game(const display_switch& display, HWND window);
