#include "ui/window_commands_win32.h"

#include <memory>

#include "config/ini_file_win32.h"
#include "logging/log_sink.h"
#include "pipeline/launch_worker_win32.h"
#include "ui/disk_space_win32.h"
#include "ui/settings_snapshot_win32.h"
#include "ui/source_dialog_win32.h"

namespace {

void enable_buttons(const main_window_state& state, BOOL enable) {
    if (state.launch_button) EnableWindow(state.launch_button, enable);
    if (state.save_button) EnableWindow(state.save_button, enable);
}

void abandon_launch(const main_window_state& state, const wchar_t* line) {
    log_line(line);
    set_status(state, L"Ready");
}

// Everything the launch needs, taken now on the window's thread: the worker
// works on its own copy and never reads a control.
std::unique_ptr<launch_request> take_launch_request(main_window_state& state, game_data_source source) {
    take_settings_snapshot(state);
    return make_launch_request(*state.launcher, std::move(source), state.window);
}

}  // namespace

void save_settings(main_window_state& state) {
    // Failures to store single rows are not reported here; the worker reports them.
    take_settings_snapshot(state);
    const launcher_state& launcher = *state.launcher;
    log_line(ini_save(launcher.document, launcher.paths.ini_path) ? L"Saved launch-qor-decomp.ini."
                                                                   : L"WARNING: Failed to save launch-qor-decomp.ini.");
}

void start_launch(main_window_state& state) {
    log_line(L"Launch button clicked.");
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    game_data_source source;
    if (!ensure_game_data_source(state.window, launcher, &source)) return abandon_launch(state, L"Launch cancelled.");
    if (!check_free_space(state.window, launcher.paths.launcher_dir, source)) {
        return abandon_launch(state, L"Not enough free disk space on the launcher drive.");
    }

    // Set before the worker runs, so its first status is never overwritten by this one.
    enable_buttons(state, FALSE);
    set_status(state, L"Working...");
    // Logs its own success or failure line.
    if (start_launch_worker(take_launch_request(state, std::move(source)))) return;
    enable_buttons(state, TRUE);
    set_status(state, L"Ready");
}

void finish_launch(main_window_state& state) {
    if (state.close_when_done) {
        state.close_when_done = false;
        state.minimised_for_game = false;
        DestroyWindow(state.window);
        return;
    }
    enable_buttons(state, TRUE);
    set_status(state, L"Ready");
    if (!state.minimised_for_game) return;
    state.minimised_for_game = false;
    if (IsIconic(state.window)) ShowWindow(state.window, SW_RESTORE);
    SetForegroundWindow(state.window);
}

// The launch posts this before its WM_LAUNCHER_DONE, and the window's queue
// keeps that order: when a game fails to start, the worker may have ended by
// the time this is handled, and the done message still brings the window back.
void step_aside_for_game(main_window_state& state) {
    if (!state.launcher->config.hide_when_ready || state.minimised_for_game) return;
    // Minimised rather than hidden: the launcher stays in the taskbar, where
    // the player can reach it (and close it) while the game runs.
    state.minimised_for_game = true;
    ShowWindow(state.window, SW_MINIMIZE);
}

// Only the launch restores the desktop resolution, and the game it started
// is followed to its end: a close request during a launch is carried out
// when the launch has ended.
void close_main_window(main_window_state& state) {
    if (launch_worker_running()) {
        state.close_when_done = true;
        log_line(L"The launcher will close when the launch has ended.");
        set_status(state, L"Closing when the launch has ended...");
        return;
    }
    DestroyWindow(state.window);
}
