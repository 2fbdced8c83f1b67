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
#include "pipeline/launch_stages_win32.h"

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

bool game_data_stage(stage_context& c) {
    const launch_request& request = c.request;
    if (provision_game_data(request.paths, request.source, c.reporter, c.stop)) return true;
    // A repair that fails before a launch does not stop the game: what
    // is there starts, and the line says what repairs it later.
    const bool repairing = !request.source.repair.empty() && !request.repair_only;
    if (!repairing || stop_requested(c.stop) || !is_file(request.paths.gamedata_path)) return false;
    log_line(unrepaired_files_line(request.source.repair));
    return true;
}

bool dialog_audio_stage(stage_context& c) {
    return convert_dialog_audio(c.request.config, c.request.paths, c.reporter, c.stop);
}

bool template_cfg_stage(stage_context& c) { return prepare_game_cfg(c.request.paths, &c.assets_cfg_path); }

bool display_mode_stage(stage_context& c) {
    return switch_display_mode(c.request.config, c.request.paths.display_record_path, &c.display);
}

bool cfg_patch_stage(stage_context& c) {
    const video_mode_choice video = choose_video_mode(c.request.config);
    return patch_game_cfg(c.assets_cfg_path, video, c.request.config, c.reporter);
}

bool game_stage(stage_context& c) { return launch_game(c.request, &c.restore_display); }

// In the order they run.
constexpr launch_stage_entry launch_stages[] = {
    {game_data_stage, true}, {dialog_audio_stage, false}, {template_cfg_stage, false},
    {display_mode_stage, false}, {cfg_patch_stage, false}, {game_stage, false},
};

// The first stage that fails ends the run (it has logged why). A stop asked
// for ends the run between stages (heard once more right before the game),
// or inside the long ones, which then log nothing; once the game starts it
// is no longer heard.
bool run_stages(const launch_request& request) {
    if (!request.paths.assets_path.empty()) make_dirs(request.paths.assets_path);
    if (!request.paths.dialog_path.empty()) make_dirs(request.paths.dialog_path);
    stage_context context(request, stop_event_of(request.stop));
    for (const launch_stage_entry& stage : launch_stages) {
        if (request.repair_only && !stage.in_repair) return true;
        if (stop_requested(context.stop) || !stage.run(context)) return false;
    }
    return true;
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
