#pragma once
// The last stage of a launch: start the game with its variables and its
// output in the log, wait for it, and put everything back.
#include "pipeline/display_mode_win32.h"
#include "pipeline/launch_request.h"

// True when the game was started and its end was seen. On every path the
// display is restored when the run switched it; once the environment has been
// changed it is put back and the log file reopened before this returns.
// The request's window is told when the game is about to start.
bool launch_game(const launch_request& request, const display_switch& display);
