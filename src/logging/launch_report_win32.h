#pragma once
// How a launch tells the window what it is doing: messages posted to the
// window named in its request. Nothing of a launch touches a control.
#include <windows.h>

#include "logging/window_messages.h"
#include "logging/launch_phase.h"

struct launch_reporter {
    HWND window = nullptr;  // null: nobody is told
};

void report_phase(const launch_reporter& reporter, launch_phase phase);
// Posts the progress when pacer says it is due (or always, when final is
// true: the last figure of a phase is never dropped).
void report_progress(const launch_reporter& reporter, progress_pacer* pacer, const launch_progress& progress,
                     bool final = false);
void report_game_starting(const launch_reporter& reporter);
void report_game_ended(const launch_reporter& reporter, DWORD exit_code);
void report_done(const launch_reporter& reporter);
