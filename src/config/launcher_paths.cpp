/*
 * Builds the launcher's paths from its own folder and the settings. launcher_dir must be filled in
 * before derive_paths runs, since the other fields are resolved against it or against paths
 * derived from it. A path that does not fit does not stop the work: the remaining ones are still
 * derived, and the result only tells that the set is not whole.
 */
#include "config/launcher_paths.h"

#include "common/path_root.h"
#include "common/text.h"

bool is_absolute_setting(std::wstring_view setting) { return find_path_root(setting).kind != path_root_kind::none; }

bool resolve_path(std::wstring* destination, std::wstring_view base, std::wstring_view setting) {
    if (is_absolute_setting(setting)) {
        *destination = cut_text(setting, path_capacity);
        // The limit leaves one place unused: a setting of exactly path_capacity characters already
        // counts as cut, one shorter is whole.
        return setting.size() < path_capacity;
    }
    return path_join(destination, base, setting);
}

// Keeps the text up to and including the last backslash: for C:\games\qor.exe that is index 8, so
// the first 9 characters, C:\games\, remain. Text without a backslash comes back as it is.
std::wstring launcher_dir_from_module_path(std::wstring_view module_path) {
    std::wstring_view dir = module_path.substr(0, path_capacity - 1);
    const std::size_t slash = dir.rfind(L'\\');
    if (slash != std::wstring_view::npos) dir = dir.substr(0, slash + 1);
    return std::wstring(dir);
}

bool derive_paths(const launcher_config& config, launcher_paths* paths) {
    const std::wstring& dir = paths->launcher_dir;
    bool whole = true;
    whole &= resolve_path(&paths->ini_path, dir, settings_file_name);
    whole &= resolve_path(&paths->log_path, dir, config.log_file);
    // Needs log_path resolved above; an absolute log_file setting therefore moves the next four
    // paths along with the log.
    const std::wstring log_dir = folder_part(paths->log_path);
    whole &= path_join(&paths->game_output_path, log_dir, L"game-output.txt");
    whole &= path_join(&paths->game_output_old_path, log_dir, L"game-output.old.txt");
    whole &= path_join(&paths->display_record_path, log_dir, L"display-restore.txt");
    whole &= path_join(&paths->crash_dumps_path, log_dir, L"crashes");
    whole &= resolve_path(&paths->template_cfg_path, dir, config.template_cfg);
    whole &= path_join(&paths->gamepad_ini_path, dir, L"qor.gptk2.ini");
    whole &= resolve_path(&paths->assets_path, dir, config.assets_dir);
    whole &= resolve_path(&paths->dialog_path, dir, config.dialog_dir);
    whole &= resolve_path(&paths->convert_marker_path, dir, config.convert_marker);
    // Follows the resolved assets_path, as gamedata_path does, so both must come after it.
    whole &= path_join(&paths->intro_marker_path, paths->assets_path, L"played_intro.txt");
    whole &= path_join(&paths->gamefiles_path, dir, L"gamefiles");
    whole &= path_join(&paths->gamedata_path, paths->assets_path, L"gamedata.bin");
    std::wstring tools;
    whole &= path_join(&tools, dir, L"utils");
    constexpr std::size_t tool_name_capacity = 128;
    const std::wstring innoextract = cut_text(L"innoextract." + config.device_arch + L".exe", tool_name_capacity);
    const std::wstring ffmpeg = cut_text(L"ffmpeg." + config.device_arch + L".exe", tool_name_capacity);
    whole &= path_join(&paths->innoextract_path, tools, innoextract);
    whole &= path_join(&paths->ffmpeg_path, tools, ffmpeg);
    paths->game_exe_dir = cut_text(dir, path_capacity);
    return whole;
}
