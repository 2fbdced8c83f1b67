#pragma once
// The game's qor.cfg in the assets folder: copied from the template once,
// then its video mode and full-screen lines rewritten at every launch.
#include <string>

#include "config/launcher_config.h"
#include "config/launcher_paths.h"
#include "pipeline/game_cfg_text.h"
#include "logging/launch_report_win32.h"

// Sets assets_cfg_path; false after logging why.
bool prepare_game_cfg(const launcher_paths& paths, std::wstring* assets_cfg_path);
// From the desktop's current mode (through the display seam); logs the choice.
video_mode_choice choose_video_mode(const launcher_config& config);
// Replaces the file in one step, in the encoding it was read in; on failure
// the old file stays whole. A file that cannot be replaced is written in
// place, with a WARNING.
bool patch_game_cfg(const std::wstring& assets_cfg_path, const video_mode_choice& choice,
                    const launcher_config& config, const launch_reporter& reporter);
