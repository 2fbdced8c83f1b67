#pragma once
// The last stage of a launch: start the game with its variables and its
// output in the log, wait for it, and put everything back.
#include "pipeline/display_mode_win32.h"
#include "pipeline/launch_request.h"

// True when the game was started and its end was seen. Once the game has run,
// restore_display runs at once, before the environment is put back and the
// log file reopened; on the paths that end earlier it is left to its scope.
// The request's window is told when the game is about to start.
bool launch_game(const launch_request& request, display_restore* restore_display);
