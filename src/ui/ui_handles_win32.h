#pragma once
// The main window's handles. Set by the window when it creates its controls;
// null while they do not exist. The launch worker only posts to main_window
// and reads the settings rows and the resolution combo when it starts.
#include <windows.h>

// WM_APP + 2: posted by the launch worker as its last act.
inline constexpr UINT WM_LAUNCHER_DONE = WM_APP + 2;
// Posted by the launch worker when the game is about to start, so the window
// can step aside while the game runs.
inline constexpr UINT WM_LAUNCHER_GAME_STARTING = WM_APP + 20;
// Posted by the window to itself at creation: work that can wait until the
// window is on the screen.
inline constexpr UINT WM_LAUNCHER_AFTER_START = WM_APP + 21;
// Posted by the launch worker with a new status text in lParam (a string
// literal, so it outlives the message).
inline constexpr UINT WM_LAUNCHER_STATUS = WM_APP + 22;

// Control ids of the main window.
inline constexpr int IDC_SAVE = 1001;
inline constexpr int IDC_LAUNCH = 1002;
inline constexpr int IDC_STATUS = 1004;
inline constexpr int IDC_LOG = 1005;
inline constexpr int IDC_SETTINGS_PANEL = 1006;
inline constexpr int IDC_RESOLUTION = 1007;

struct ui_handles {
    HWND main_window = nullptr;
    HWND status_label = nullptr;
    HWND launch_button = nullptr;
    HWND save_button = nullptr;
    HWND resolution_combo = nullptr;
    // The rest belong to the window alone.
    HINSTANCE instance = nullptr;  // kept for every window created later
    HWND log_view = nullptr;
    HWND settings_panel = nullptr;
    HWND resolution_label = nullptr;
};

extern ui_handles g_ui;

// SetWindowTextW on the status line; for the window's own thread.
void set_status(const wchar_t* text);
// For the launch worker: asks the window to show a status text. The text must
// be a string literal. Without a window nothing is shown.
void post_status(const wchar_t* literal);
