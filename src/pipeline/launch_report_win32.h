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
// How far a long phase has come; lParam is a launch_progress allocated with
// new, which the window deletes.
inline constexpr UINT WM_LAUNCHER_PROGRESS = WM_APP + 23;

struct launch_reporter {
    HWND window = nullptr;  // null: nobody is told
};

void report_phase(const launch_reporter& reporter, launch_phase phase);
// Posts the progress when pacer says it is due (or always, when final is
// true: the last figure of a phase is never dropped).
void report_progress(const launch_reporter& reporter, progress_pacer* pacer, const launch_progress& progress,
                     bool final = false);
void report_game_starting(const launch_reporter& reporter);
void report_done(const launch_reporter& reporter);
