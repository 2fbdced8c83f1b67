#include "pipeline/launch_worker_win32.h"

#include <memory>
#include <vector>

#include "common/stop_event_win32.h"
#include "common/unique_handle.h"
#include "config/ini_file_win32.h"
#include "logging/log_sink.h"
#include "pipeline/dialog_audio_win32.h"
#include "pipeline/display_mode_win32.h"
#include "common/file_io_win32.h"
#include "pipeline/game_cfg_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/game_data_win32.h"
#include "pipeline/game_launch_win32.h"
#include "pipeline/launch_request.h"

namespace {

// The user's choices reach the file first, so they are kept even when a
// later stage fails; a failed save does not stop the launch.
void save_launch_settings(const launch_request& request) {
    for (bool stored : request.env_stored) {
        if (!stored) log_line(L"Failed to update INI env values.");
    }
    if (!ini_save(request.document, request.paths.ini_path)) {
        log_line(L"WARNING: Failed to save launch-qor-decomp.ini (continuing).");
    }
}

// The stages in order; the first that fails ends the run (it has logged
// why). A stop asked for ends the run between stages, or inside the long
// ones, which then log nothing; once the game starts it is no longer heard.
bool run_stages(const launch_request& request) {
    const launcher_config& config = request.config;
    const launcher_paths& paths = request.paths;
    const HANDLE stop = stop_event_of(request.stop);
    if (!paths.assets_path.empty()) make_dirs(paths.assets_path);
    if (!paths.dialog_path.empty()) make_dirs(paths.dialog_path);

    if (stop_requested(stop)) return false;
    if (!provision_game_data(paths, request.source, request.reporter, stop)) {
        // A repair that fails before a launch does not stop the game: what
        // is there starts, and the line says what repairs it later.
        const bool repairing = !request.source.repair.empty() && !request.repair_only;
        if (!repairing || stop_requested(stop) || !is_file(paths.gamedata_path)) return false;
        log_line(unrepaired_files_line(request.source.repair));
    }
    if (request.repair_only) return true;
    if (stop_requested(stop) || !convert_dialog_audio(config, paths, request.reporter, stop)) return false;
    std::wstring assets_cfg_path;
    if (stop_requested(stop) || !prepare_game_cfg(paths, &assets_cfg_path)) return false;
    display_switch display;
    if (stop_requested(stop) || !switch_display_mode(config, paths.display_record_path, &display)) return false;
    display_restore restore_display = restore_on_exit(display);
    const video_mode_choice video = choose_video_mode(config);
    // Heard once more after the patch: the game is the next step.
    if (stop_requested(stop) || !patch_game_cfg(assets_cfg_path, video, config, request.reporter) ||
        stop_requested(stop)) {
        return false;
    }
    return launch_game(request, &restore_display);
}

}  // namespace

DWORD WINAPI launch_worker(void* parameter) {
    const std::unique_ptr<launch_request> request(static_cast<launch_request*>(parameter));
    const launch_reporter reporter = request ? request->reporter : launch_reporter{};
    log_line(L"Worker thread started.");
    if (request) {
        save_launch_settings(*request);
        const bool done = run_stages(*request);
        if (done && !request->repair_only) {
            log_line(L"Game process finished; launcher ready.");
            report_phase(reporter, launch_phase::game_exited);
            // The buttons come back with WM_LAUNCHER_DONE, on the window's own thread.
        } else if (!done && stop_requested(stop_event_of(request->stop))) {
            log_line(request->repair_only ? L"Repair cancelled by the user." : L"Launch cancelled by the user.");
        }
        flush_log_file();
    }
    report_done(reporter);
    return 0;
}
