#pragma once
// A start that found the folder's launcher already running: it reads and
// writes nothing of the folder, says what it did, and ends.
#include <windows.h>

#include "app/single_instance_win32.h"

// The process's exit code. Without --launch the other window comes to the
// front (0). With it that window is asked to launch: the process then
// lasts until the other one has ended, and ends with its exit code (the
// game's, as Steam and other shortcuts expect), or at once with 1 and a box
// saying why when it cannot. A launcher that shows no window this start
// can reach (stuck at a start-up box, or another session's) is a box and 1.
int finish_second_start(folder_claim claim, HWND other, bool launch);
