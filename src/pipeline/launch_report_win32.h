#pragma once
// How a launch tells the window what it is doing: messages posted to the
// window named in its request. Nothing of a launch touches a control.
#include <windows.h>

#include "pipeline/launch_phase.h"

// WM_APP + 2: posted by the launch worker as its last act.
inline constexpr UINT WM_LAUNCHER_DONE = WM_APP + 2;
// Posted when the game is about to start, so the window can step aside
// while the game runs.
inline constexpr UINT WM_LAUNCHER_GAME_STARTING = WM_APP + 20;
// A new phase of the launch; wParam is a launch_phase.
inline constexpr UINT WM_LAUNCHER_STATUS = WM_APP + 22;

struct launch_reporter {
    HWND window = nullptr;  // null: nobody is told
};

void report_phase(const launch_reporter& reporter, launch_phase phase);
void report_game_starting(const launch_reporter& reporter);
void report_done(const launch_reporter& reporter);
