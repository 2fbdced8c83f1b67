#pragma once
// Every absolute path the launcher uses, derived once from its own folder and
// the settings; nothing else builds paths from the settings.
#include <string>
#include <string_view>

#include "common/path_rules.h"
#include "config/launcher_config.h"

struct launcher_paths {
    std::wstring launcher_dir;  // folder of the executable, ending in a backslash
    std::wstring game_exe_dir;
    std::wstring ini_path;
    std::wstring assets_path;
    std::wstring dialog_path;
    std::wstring convert_marker_path;
    std::wstring intro_marker_path;
    std::wstring log_path;
    std::wstring game_output_path;      // the game's own output of the last launch, beside the log file
    std::wstring game_output_old_path;  // the one of the launch before
    std::wstring crash_dumps_path;      // the folder of the game's crash and freeze dumps, beside the log file
    std::wstring display_record_path;   // the desktop's mode while a launch has it switched, beside the log file
    std::wstring template_cfg_path;
    std::wstring gamepad_ini_path;
    std::wstring gamefiles_path;
    std::wstring gamedata_path;
    std::wstring innoextract_path;
    std::wstring ffmpeg_path;
};

inline constexpr std::wstring_view settings_file_name = L"launch-qor-decomp.ini";

// D:\x, D:/x and \\server\x are taken as they are; anything else is joined to base.
bool resolve_path(std::wstring* destination, std::wstring_view base, std::wstring_view setting);
bool is_absolute_setting(std::wstring_view setting);
// The folder part of the executable's path, backslash kept.
std::wstring launcher_dir_from_module_path(std::wstring_view module_path);
// Recomputes every derived field; false when any of them had to be cut.
bool derive_paths(const launcher_config& config, launcher_paths* paths);
