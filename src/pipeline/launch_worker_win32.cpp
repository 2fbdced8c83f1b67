#include "pipeline/launch_worker_win32.h"

#include <atomic>
#include <memory>
#include <vector>

#include "common/unique_handle.h"
#include "config/config_state.h"
#include "logging/log_sink.h"
#include "pipeline/dialog_audio_win32.h"
#include "pipeline/display_mode_win32.h"
#include "pipeline/fs_helpers_win32.h"
#include "pipeline/game_cfg_win32.h"
#include "pipeline/game_data_win32.h"
#include "pipeline/game_launch_win32.h"
#include "ui/settings_save_win32.h"
#include "ui/ui_handles_win32.h"

namespace {

std::atomic<bool> worker_running{false};

// The user's choices reach the file first, so they are kept even when a
// later stage fails; a failed save does not stop the launch.
void save_launch_settings() {
    const settings_save_result result = save_settings_from_panel();
    for (bool stored : result.env_stored) {
        if (!stored) log_line(L"Failed to update INI env values.");
    }
    if (!result.saved) log_line(L"WARNING: Failed to save launch-qor-decomp.ini (continuing).");
}

// The stages in order; the first that fails ends the run (it has logged why).
bool run_stages(HWND window) {
    const launcher_config& config = g_launcher_config;
    const launcher_paths& paths = g_launcher_paths;
    if (!paths.assets_path.empty()) make_dirs(paths.assets_path);
    if (!paths.dialog_path.empty()) make_dirs(paths.dialog_path);

    if (!provision_game_data(paths)) return false;
    if (!convert_dialog_audio(config, paths)) return false;
    std::wstring assets_cfg_path;
    if (!prepare_game_cfg(paths, &assets_cfg_path)) return false;
    display_switch display;
    if (!switch_display_mode(config, &display)) return false;
    const video_mode_choice video = choose_video_mode(config);
    if (!patch_game_cfg(assets_cfg_path, video, config)) {
        restore_if_switched(display);
        return false;
    }
    return launch_game(display, window);
}

}  // namespace

DWORD WINAPI launch_worker(void* parameter) {
    HWND window = nullptr;
    {
        std::unique_ptr<worker_args> args(static_cast<worker_args*>(parameter));
        if (args) window = args->window;
    }
    log_line(L"Worker thread started.");
    save_launch_settings();
    if (run_stages(window)) {
        log_line(L"Game process finished; launcher ready.");
        post_status(L"Game exited");
        flush_log_file();
        // The buttons come back with WM_LAUNCHER_DONE, on the window's own thread.
    }
    worker_running.store(false);
    PostMessageW(window, WM_LAUNCHER_DONE, 0, 0);
    return 0;
}

bool start_launch_worker(HWND window) {
    auto args = std::make_unique<worker_args>();
    args->window = window;
    // Marked before the thread exists, so a close request in between sees it.
    worker_running.store(true);
    // Created suspended so that "created" is always logged before the worker's
    // own first line: two threads racing for the log would shuffle them.
    unique_handle thread(CreateThread(nullptr, 0, launch_worker, args.get(), CREATE_SUSPENDED, nullptr));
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
        if (WaitForSingleObject(thread.get(), 5000) != WAIT_OBJECT_0) args.release();  // may still read it
        worker_running.store(false);
        log_line(L"ERROR: failed to create worker thread.");
        return false;
    }
    args.release();  // the worker owns it now
    return true;
}

bool launch_worker_running() { return worker_running.load(); }
