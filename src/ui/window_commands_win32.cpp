#include "ui/window_commands_win32.h"

#include "config/config_state.h"
#include "logging/log_sink.h"
#include "pipeline/launch_worker_win32.h"
#include "ui/disk_space_win32.h"
#include "ui/settings_save_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/ui_handles_win32.h"

namespace {

bool g_hidden_for_game = false;
bool g_close_when_done = false;

void enable_buttons(BOOL enable) {
    if (g_ui.launch_button) EnableWindow(g_ui.launch_button, enable);
    if (g_ui.save_button) EnableWindow(g_ui.save_button, enable);
}

void abandon_launch(const wchar_t* line) {
    log_line(line);
    set_status(L"Ready");
}

}  // namespace

void save_settings() {
    // Failures to store single rows are not reported here; the worker reports them.
    log_line(save_settings_from_panel().saved ? L"Saved launch-qor-decomp.ini."
                                              : L"WARNING: Failed to save launch-qor-decomp.ini.");
}

void start_launch(HWND window) {
    log_line(L"Launch button clicked.");
    if (!ensure_game_data_source(window)) return abandon_launch(L"Launch cancelled.");
    derive_paths(g_launcher_config, &g_launcher_paths);
    if (!check_free_space(window)) return abandon_launch(L"Not enough free disk space on the launcher drive.");

    // Set before the worker runs, so its first status is never overwritten by this one.
    enable_buttons(FALSE);
    set_status(L"Working...");
    // Logs its own success or failure line.
    if (start_launch_worker(window)) return;
    enable_buttons(TRUE);
    set_status(L"Ready");
}

void finish_launch(HWND window) {
    if (g_close_when_done) {
        g_close_when_done = false;
        g_hidden_for_game = false;
        DestroyWindow(window);
        return;
    }
    enable_buttons(TRUE);
    set_status(L"Ready");
    if (!g_hidden_for_game) return;
    g_hidden_for_game = false;
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

// The worker posts this before its WM_LAUNCHER_DONE, and the window's queue
// keeps that order: when a game fails to start, the worker may have ended by
// the time this is handled, and the done message still brings the window back.
void step_aside_for_game(HWND window) {
    if (!g_launcher_config.hide_when_ready || g_hidden_for_game) return;
    g_hidden_for_game = true;
    ShowWindow(window, SW_HIDE);
}

// The worker uses the settings, the log and the window's controls until its
// very end, and only it restores the desktop resolution: a close request
// during a launch is carried out when the launch has ended.
void close_main_window(HWND window) {
    if (launch_worker_running()) {
        g_close_when_done = true;
        log_line(L"The launcher will close when the launch has ended.");
        set_status(L"Closing when the launch has ended...");
        return;
    }
    DestroyWindow(window);
}
