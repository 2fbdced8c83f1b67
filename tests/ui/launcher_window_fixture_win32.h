#pragma once
// The real main window in the test process: a launcher folder in a temporary
// directory, the start-up state loaded from its settings file by the entry
// point's own load, and the window created on the test thread, whose
// messages the test pumps through the launcher's own dispatch.
#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/unique_handle.h"
#include "config/launcher_state.h"
#include "support/log_capture_win32.h"
#include "ui/main_window_state_win32.h"
#include "support/temp_dir_win32.h"

class LauncherWindow : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes the settings file, loads the configuration and creates the
    // window. Shown only where a test needs it: without a window manager,
    // Wine waits 2 s for every shown window that is hidden or destroyed.
    // Unless pumped is false, the messages the window posted itself at
    // creation are dispatched too, as the launcher's loop does first.
    // A window it cannot make is a fatal failure with the system's error:
    // call it in ASSERT_NO_FATAL_FAILURE, so that the test ends there.
    void open_window(const std::string& ini, bool shown = false, bool pumped = true);
    void close_window();
    // Puts the stand-in game, a template qor.cfg and game data into the folder.
    void add_game();

    HWND control(int id) const { return GetDlgItem(window, id); }
    main_window_state& ui() const { return *main_window_state_of(window); }
    // The controls of the settings row of that variable.
    settings_row row(const wchar_t* name) const;
    settings_row row(std::size_t index) const { return ui().rows.at(index); }
    static std::wstring text_of(HWND control);
    std::wstring status() const;
    std::wstring view_text() const;  // line ends as the view keeps them (CR)
    std::string ini_file() const;

    // Dispatches queued messages until the queue is empty.
    static void pump();
    // Pumps until done() or the timeout; the result is done()'s last value.
    static bool pump_until(const std::function<bool()>& done, DWORD timeout_ms);
    // Clicks a button of the main window as the user would: its WM_COMMAND.
    void press(int id);
    // Drains everything the log holds into the view.
    void drain_log();
    // Pumps until no job runs (or the window is gone).
    void wait_for_launch_end() const;
    // Whether the window runs a job (false once it is gone).
    bool job_runs() const;
    // A handle of its own to the running job's thread (null when none runs).
    unique_handle job_thread() const;

    // A control's rectangle in its parent's client coordinates.
    static RECT rect_in(HWND control, HWND parent);
    static void expect_rect(HWND control, HWND parent, LONG x, LONG y, LONG w, LONG h);
    // Resizes the window so that its client area is width by height.
    static void set_client_size(HWND window, int width, int height);

    // Settings of one check-box row A and one edit row B, for the layout.
    static const std::string two_rows_ini;
    struct xywh {
        LONG x, y, width, height;
    };
    // Where the layout rules put the controls of a window opened with
    // two_rows_ini. The inputs' width is measured: the panel's client width
    // depends on the system's border and scroll bar. Each row's reset button
    // ends at the right inset; the inputs end a gap before it.
    struct expected_layout {
        xywh panel, log, launch, save, status;
        LONG inset, input_x;  // in the panel: its left and right inset, the input column
        LONG reset_width, reset_gap;
        xywh resolution_label;
        LONG combo_top;
        xywh check_box;  // its caption in the label column, its box in the input column
        xywh edit_label;
        LONG edit_top, edit_height;
    };
    void expect_layout(const expected_layout& e) const;

    temp_dir folder;
    log_capture log;
    launcher_state launcher;
    HWND window = nullptr;
    // The module the window's class is registered for.
    HINSTANCE instance = GetModuleHandleW(nullptr);
};
