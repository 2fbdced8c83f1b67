#include "pipeline/launch_worker_win32.h"

#include <atomic>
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
#include "pipeline/game_data_win32.h"
#include "pipeline/game_launch_win32.h"

namespace {

std::atomic<bool> worker_running{false};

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

    if (stop_requested(stop) || !provision_game_data(paths, request.source, request.reporter, stop)) return false;
    if (stop_requested(stop) || !convert_dialog_audio(config, paths, request.reporter, stop)) return false;
    std::wstring assets_cfg_path;
    if (stop_requested(stop) || !prepare_game_cfg(paths, &assets_cfg_path)) return false;
    display_switch display;
    if (stop_requested(stop) || !switch_display_mode(config, &display)) return false;
    const video_mode_choice video = choose_video_mode(config);
    // Heard once more after the patch: the game is the next step.
    if (stop_requested(stop) || !patch_game_cfg(assets_cfg_path, video, config, request.reporter) ||
        stop_requested(stop)) {
        restore_if_switched(display);
        return false;
    }
    return launch_game(request, display);
}

}  // namespace

DWORD WINAPI launch_worker(void* parameter) {
    const std::unique_ptr<launch_request> request(static_cast<launch_request*>(parameter));
    const launch_reporter reporter = request ? request->reporter : launch_reporter{};
    log_line(L"Worker thread started.");
    if (request) {
        save_launch_settings(*request);
        if (run_stages(*request)) {
            log_line(L"Game process finished; launcher ready.");
            report_phase(reporter, launch_phase::game_exited);
            flush_log_file();
            // The buttons come back with WM_LAUNCHER_DONE, on the window's own thread.
        } else if (stop_requested(stop_event_of(request->stop))) {
            log_line(L"Launch cancelled by the user.");
            flush_log_file();
        }
    }
    worker_running.store(false);
    report_done(reporter);
    return 0;
}

bool start_launch_worker(std::unique_ptr<launch_request> request) {
    // Marked before the thread exists, so a close request in between sees it.
    worker_running.store(true);
    // Created suspended so that "created" is always logged before the worker's
    // own first line: two threads racing for the log would shuffle them.
    unique_handle thread(CreateThread(nullptr, 0, launch_worker, request.get(), CREATE_SUSPENDED, nullptr));
    if (!thread) {
        worker_running.store(false);
        log_last_error(L"CreateThread failed");
        log_line(L"ERROR: failed to create worker thread.");
        return false;
    }
    log_line(L"Worker thread created successfully.");
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        log_last_error(L"ResumeThread failed");
        // The thread has run none of its code, so ending it cannot leave a lock held.
        TerminateThread(thread.get(), 1);
        if (WaitForSingleObject(thread.get(), 5000) != WAIT_OBJECT_0) request.release();  // may still read it
        worker_running.store(false);
        log_line(L"ERROR: failed to create worker thread.");
        return false;
    }
    request.release();  // the worker owns it now
    return true;
}

bool launch_worker_running() { return worker_running.load(); }
