#include "ui/window_commands_win32.h"

#include <memory>

#include "config/ini_file_win32.h"
#include "logging/log_sink.h"
#include "pipeline/launch_worker_win32.h"
#include "ui/disk_space_win32.h"
#include "ui/game_data_repair_win32.h"
#include "ui/settings_snapshot_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/startup_box_win32.h"

namespace {

void enable_buttons(const main_window_state& state, BOOL enable) {
    if (state.launch_button) EnableWindow(state.launch_button, enable);
    if (state.save_button) EnableWindow(state.save_button, enable);
}

// The Launch button's two faces: Cancel while a launch can still be stopped.
void show_launch_button(const main_window_state& state, const wchar_t* text, BOOL enable) {
    if (!state.launch_button) return;
    SetWindowTextW(state.launch_button, text);
    EnableWindow(state.launch_button, enable);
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
    if (!check_game_data_before_launch(state.window, launcher, &source)) {
        return abandon_launch(state, L"Launch cancelled.");
    }
    if (source.repair.empty() && !ensure_game_data_source(state.window, launcher, &source)) {
        return abandon_launch(state, L"Launch cancelled.");
    }
    if (!check_free_space(state.window, launcher.paths.launcher_dir, &source)) {
        return abandon_launch(state, L"Not enough free disk space on the launcher drive.");
    }

    // Set before the worker runs, so its first status is never overwritten by this one.
    enable_buttons(state, FALSE);
    set_status(state, L"Working...");
    std::unique_ptr<launch_request> request = take_launch_request(state, std::move(source));
    state.stop = request->stop;
    state.launch_running = true;
    show_launch_button(state, L"Cancel", state.stop ? TRUE : FALSE);
    // Logs its own success or failure line.
    if (start_launch_worker(std::move(request))) return;
    state.launch_running = false;
    state.stop.reset();
    show_launch_button(state, L"Launch", TRUE);
    enable_buttons(state, TRUE);
    set_status(state, L"Ready");
}

namespace {

bool can_stop(const main_window_state& state) {
    return state.launch_running && !state.game_started && !state.stop_asked && state.stop != nullptr;
}

// One stop is enough: Cancel stays pressed until the launch has ended.
void ask_launch_to_stop(main_window_state& state) {
    state.stop_asked = true;
    SetEvent(state.stop->event.get());
    show_launch_button(state, L"Cancel", FALSE);
}

}  // namespace

void stop_launch(main_window_state& state) {
    if (!can_stop(state)) return;
    log_line(L"Cancel button clicked.");
    set_status(state, L"Stopping the launch...");
    ask_launch_to_stop(state);
}

void finish_launch(main_window_state& state) {
    state.launch_running = false;
    state.game_started = false;
    state.stop_asked = false;
    state.stop.reset();
    if (state.close_when_done) {
        state.close_when_done = false;
        state.minimised_for_game = false;
        DestroyWindow(state.window);
        return;
    }
    show_launch_button(state, L"Launch", TRUE);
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
    // The game is the player's program: from here the launch is followed to its end.
    state.game_started = true;
    show_launch_button(state, L"Launch", FALSE);
    if (!state.launcher->config.hide_when_ready || state.minimised_for_game) return;
    // Minimised rather than hidden: the launcher stays in the taskbar, where
    // the player can reach it (and close it) while the game runs.
    state.minimised_for_game = true;
    ShowWindow(state.window, SW_MINIMIZE);
}

// Only the launch restores the desktop resolution, and the game it started
// is followed to its end: a close request during a launch is carried out
// when the launch has ended. Before the game starts the player may stop the
// launch instead of waiting for it.
void close_main_window(main_window_state& state) {
    if (!launch_worker_running()) {
        DestroyWindow(state.window);
        return;
    }
    if (state.close_when_done || state.close_question_open) return;
    const bool ask = can_stop(state);
    if (ask) {
        state.close_question_open = true;
        const int answer = MessageBoxW(state.window, L"A launch is under way. Stop it and close the launcher?",
                                       launcher_caption, MB_YESNO | MB_ICONQUESTION);
        state.close_question_open = false;
        if (answer != IDYES) return;
        // The launch may have ended while the question was open.
        if (!launch_worker_running()) {
            DestroyWindow(state.window);
            return;
        }
    }
    state.close_when_done = true;
    log_line(L"The launcher will close when the launch has ended.");
    set_status(state, L"Closing when the launch has ended...");
    // After the line above, so the launch's last line stays last. A game
    // that started while the question was open is not stopped.
    if (ask && can_stop(state)) ask_launch_to_stop(state);
}
