#pragma once
// The one shape of a launch's stages. Each is `bool stage(stage_context&)`:
// true to go on, false after it has logged why (or when the stop was asked
// for); run_stages (launch_worker_win32.cpp) walks their table in order and
// checks the stop before each. What a stage hands on to a later one is a
// field here.
#include <windows.h>

#include <string>

#include "pipeline/display_mode_win32.h"
#include "pipeline/launch_request.h"

struct stage_context {
    stage_context(const launch_request& request, HANDLE stop)
        : request(request), stop(stop), reporter(request.reporter),
          restore_display(restore_on_exit(display)) {}

    const launch_request& request;
    const HANDLE stop;  // set when the player cancels; the long stages watch it
    const launch_reporter& reporter;
    // From the template's copy to its patch.
    std::wstring assets_cfg_path;
    // From the display switch to the game's end: the mode is put back when
    // the run ends, or sooner by the game's stage, and only once it was switched.
    display_switch display;
    display_restore restore_display;
};

using launch_stage = bool (*)(stage_context& context);

struct launch_stage_entry {
    launch_stage run;
    bool in_repair;  // also part of a repair without a game (only the game data's stage)
};
