#pragma once
// The main window's handles that the launch worker uses. Set by the window
// when it creates its controls; null while they do not exist, in which case
// the worker's status updates are skipped.
#include <windows.h>

// WM_APP + 2: posted by the launch worker as its last act.
inline constexpr UINT WM_LAUNCHER_DONE = WM_APP + 2;

struct ui_handles {
    HWND main_window = nullptr;
    HWND status_label = nullptr;
    HWND launch_button = nullptr;
    HWND save_button = nullptr;
    HWND resolution_combo = nullptr;
};

extern ui_handles g_ui;

// SetWindowTextW on the status line; a cross-thread call served by the UI thread.
void set_status(const wchar_t* text);
