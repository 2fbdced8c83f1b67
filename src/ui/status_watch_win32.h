#pragma once
// The worker tells the window of its progress only through the status line.
// Watching that line for the game start lets the window step aside while the
// game runs, without a further message from the worker.
#include <windows.h>

// The status text the worker sets once the game executable has been found.
inline constexpr wchar_t game_starting_status[] = L"Launching game...";

// From now on, the status line posts WM_LAUNCHER_GAME_STARTING to its parent
// whenever its text becomes game_starting_status.
void watch_status_for_game_start(HWND status_label);
