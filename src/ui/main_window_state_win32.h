#pragma once
// The main window's own state: its controls, the settings rows, the panel's
// scroll position and the job it runs. Created with the window and reached
// through it (GWLP_USERDATA); nothing of it lives in a global.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "config/launcher_state.h"
#include "ui/job_resources_win32.h"
#include "ui/launch_controller.h"

// Control ids of the main window.
inline constexpr int IDC_SAVE = 1001;
inline constexpr int IDC_LAUNCH = 1002;
inline constexpr int IDC_STATUS = 1004;
inline constexpr int IDC_LOG = 1005;
inline constexpr int IDC_SETTINGS_PANEL = 1006;
inline constexpr int IDC_RESOLUTION = 1007;
inline constexpr int IDC_VERIFY = 1008;
inline constexpr int IDC_REPORT = 1009;
inline constexpr int IDC_LOG_LABEL = 1010;

// The settings panel's rows are numbered from the top: the resolution row is
// 0, the variables follow from 1. A row's input is 2000 + its number (the
// resolution list keeps IDC_RESOLUTION), its reset button 3000 + its number,
// so programs that drive the launcher find a row by a stable id.
inline constexpr int IDC_ROW_INPUT_FIRST = 2000;
inline constexpr int IDC_ROW_RESET_FIRST = 3000;
inline constexpr int IDC_RESOLUTION_RESET = IDC_ROW_RESET_FIRST;
inline constexpr int variable_row_input_id(std::size_t variable) {
    return IDC_ROW_INPUT_FIRST + 1 + static_cast<int>(variable);
}
inline constexpr int variable_row_reset_id(std::size_t variable) {
    return IDC_ROW_RESET_FIRST + 1 + static_cast<int>(variable);
}

// One row of the settings panel, for the variable at the same index of the
// launcher's env list. A bool row has no label: its check box carries the
// caption, so that it is the box's name and shows its focus.
struct settings_row {
    HWND label = nullptr;
    HWND input = nullptr;
    HWND reset = nullptr;  // puts the input back to the variable's default
    bool differs = false;  // the input holds something else than the default
};

// The control that shows a row's caption: its label, or its check box.
inline HWND row_caption(const settings_row& row) { return row.label ? row.label : row.input; }

struct panel_scroll {
    std::int32_t offset = 0;
    std::int32_t content_height = 0;
    std::int32_t page_height = 0;
    int wheel_remainder = 0;  // part of a notch from high-resolution wheels
};

// Client size and DPI of the last layout.
struct layout_key {
    LONG width = -1;
    LONG height = -1;
    std::int32_t dpi = 0;
    bool operator==(const layout_key&) const = default;
};

struct main_window_state {
    launcher_state* launcher = nullptr;  // the start-up result; outlives the window
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND status_label = nullptr;
    HWND launch_button = nullptr;
    HWND save_button = nullptr;
    HWND verify_button = nullptr;  // "Verify game data"
    HWND report_button = nullptr;  // "Save report"
    HWND log_view = nullptr;
    HWND log_label = nullptr;  // "Log": names the view for screen readers, not shown
    HWND settings_panel = nullptr;
    HWND resolution_label = nullptr;
    HWND resolution_combo = nullptr;
    HWND resolution_reset = nullptr;
    bool resolution_differs = false;  // another size than "Native" is chosen
    std::vector<settings_row> rows;
    HWND focus_help = nullptr;  // shows a row's help below its focused input
    panel_scroll scroll;
    layout_key last_layout;
    HWND last_focus = nullptr;      // had the keyboard when the window was last deactivated
    bool focus_parked = false;      // Launch was disabled with the focus: the log view holds it till the job ends
    ULONGLONG progress_announced_at = 0;  // GetTickCount64 of the last progress read out to screen readers
    // Files the last verification found different, until the player is asked
    // about their repair once that job has ended.
    std::vector<std::wstring> damaged_game_data;
    job_state job;          // what the window is doing with a launch or another job
    job_resources running;  // what it holds of the job that runs
    bool after_start_done = false;  // WM_LAUNCHER_AFTER_START has been acted on
    bool owned_by_window = false;   // set once creation succeeded: WM_NCDESTROY frees it
};

// The state of a main window; null for any other window.
main_window_state* main_window_state_of(HWND window);
