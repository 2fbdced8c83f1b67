/*
 * Drives a real launcher window in-process for GoogleTest tests: it writes an ini, loads launcher
 * state from it, opens the window, then presses buttons, pumps messages and reads back text and
 * geometry. The window and the launcher state are shared by nearly all the helpers, so open_window
 * has to come before those that use controls. No message loop runs by itself; posted messages are
 * handled only while a helper pumps. Teardown waits for a running job, closes the window and then
 * clears the display API override.
 */
#include "launcher_window_fixture_win32.h"

#include <richedit.h>

#include <algorithm>

#include "config/startup_win32.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "ui/log_view_win32.h"
#include "ui/main_window_win32.h"

void LauncherWindow::TearDown() {
    // A test that failed mid-launch must not leave the worker on shared state.
    wait_for_launch_end();
    close_window();
    set_display_api(nullptr);
}

// Pumps while it waits, so the window can still handle messages during the job. Gives up after 60
// seconds; with no window, job_runs is false and it returns at once.
void LauncherWindow::wait_for_launch_end() const { pump_until([this] { return !job_runs(); }, 60000); }

bool LauncherWindow::job_runs() const {
    main_window_state* state = window ? main_window_state_of(window) : nullptr;
    return state && job_running(state->job);
}

// Returns a separate handle that the caller owns, so it stays valid after the launcher closes its
// own. SYNCHRONIZE rights allow waiting on the thread and nothing more. The result is empty when
// no thread is held.
unique_handle LauncherWindow::job_thread() const {
    main_window_state* state = window ? main_window_state_of(window) : nullptr;
    HANDLE copy = nullptr;
    if (state && state->running.thread) {
        DuplicateHandle(GetCurrentProcess(), state->running.thread.get(), GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
    }
    return unique_handle(copy);
}

settings_row LauncherWindow::row(const wchar_t* name) const {
    // A row has the same index as its variable in env.specs. An unknown name records a non-fatal
    // failure and yields an empty row, so the test goes on.
    for (std::size_t i = 0; i < launcher.env.specs.size(); ++i) {
        if (launcher.env.specs[i].name == name) return row(i);
    }
    ADD_FAILURE() << "no row for that variable";
    return {};
}

// The ASSERT macros leave only this function, so a calling test continues after a failure here
// unless it checks for one.
void LauncherWindow::open_window(const std::string& ini, bool shown, bool pumped) {
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini", ini));
    ASSERT_EQ(load_launcher_state(folder.path(), &launcher), startup_failure::none);
    launcher.paths.log_path = log.path();

    // Text a window of an earlier test left pending, and its flag, go first.
    log_clear_pending_flag();
    wchar_t discard[4096];
    while (log_take_pending(discard, 4096) > 0) {
    }

    window = open_main_window(instance, &launcher);
    // Read at once, before another call can overwrite the thread's last error.
    const DWORD error = GetLastError();
    ASSERT_NE(window, nullptr) << system_error_text(L"open_main_window", error) << "\nThe launcher's log:\n"
                               << log.text();
    if (shown) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    if (pumped) pump();
}

void LauncherWindow::close_window() {
    if (!window) return;
    // The log is detached first, so it no longer refers to the window being destroyed.
    set_log_window(nullptr);
    // A test may already have destroyed the window itself, which leaves a stale handle here.
    if (IsWindow(window)) DestroyWindow(window);
    window = nullptr;
    pump();
}

void LauncherWindow::add_game() {
    ASSERT_TRUE(system_made(
        CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\qord-stand-in.exe").c_str(), (folder / L"qord.exe").c_str(), FALSE),
        "CopyFileW"));
    ASSERT_TRUE(write_bytes(folder / L"qor.cfg", "VideoMode = 640 480 16\r\nFullscreen = 1\r\n"));
    // CreateDirectoryW makes one level at a time, so the parent comes first.
    CreateDirectoryW((folder / L"gamefiles").c_str(), nullptr);
    CreateDirectoryW((folder / L"gamefiles\\app").c_str(), nullptr);
    ASSERT_TRUE(write_bytes(folder / L"gamefiles\\app\\gamedata.bin", "data"));
}

std::wstring LauncherWindow::text_of(HWND control) {
    // The extra character leaves room for the terminator. GetWindowTextW returns the count without
    // it, and the resize trims to that.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring LauncherWindow::status() const { return text_of(control(IDC_STATUS)); }

std::wstring LauncherWindow::view_text() const {
    HWND view = control(IDC_LOG);
    const auto length = static_cast<std::size_t>(log_view_length(view));
    std::wstring text(length + 1, L'\0');
    GETTEXTEX query{};
    // EM_GETTEXTEX takes the buffer size in bytes, terminator included: 10 characters of text give
    // 11 * 2 = 22.
    query.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    query.flags = GT_DEFAULT;
    // Code page 1200 asks for UTF-16, which matches the wchar_t buffer.
    query.codepage = 1200;
    const LRESULT got = SendMessageW(view, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::string LauncherWindow::ini_file() const { return read_bytes(folder / L"launch-qor-decomp.ini"); }

void LauncherWindow::pump() {
    MSG message;
    // Empties the queue without blocking. WM_QUIT is removed but not dispatched, so it cannot end
    // the test's pumping.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Keys of the launcher's window go through its dialog navigation.
        if (message.message != WM_QUIT) dispatch_launcher_message(GetAncestor(message.hwnd, GA_ROOT), &message);
    }
}

// Tests the condition before the deadline, so one that already holds succeeds even with a zero
// timeout. The condition runs on the calling thread, between rounds of messages.
bool LauncherWindow::pump_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        // Wakes early on new messages, and after 20 ms at the latest, so a condition changed by
        // another thread without a message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pump();
    }
    return true;
}

void LauncherWindow::press(int id) {
    // SendMessageW returns only after the window has handled the click, so its direct effects are
    // visible to the next line of a test. Work it starts on a thread or posts needs pumping.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control(id)));
}

void LauncherWindow::drain_log() {
    pump_until([] { return log_pending_length() == 0; }, 20000);
    pump();
}

RECT LauncherWindow::rect_in(HWND control, HWND parent) {
    RECT r{};
    GetWindowRect(control, &r);
    // A null source window means screen coordinates. The RECT is passed as its two corner points,
    // hence the count of 2.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void LauncherWindow::expect_rect(HWND control, HWND parent, LONG x, LONG y, LONG w, LONG h) {
    const RECT r = rect_in(control, parent);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

void LauncherWindow::set_client_size(HWND window, int width, int height) {
    RECT r{0, 0, width, height};
    // Grows the wanted client area by the frame, which can make left and top negative. The outer
    // size is therefore a difference: edges -8 and 648 give a width of 656.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

// One bool and one int variable, giving expect_layout a check box row and an edit row to measure.
const std::string LauncherWindow::two_rows_ini = "[ui.env]\r\nA=type=bool; order=1\r\nB=type=int; order=2\r\n";

void LauncherWindow::expect_layout(const expected_layout& e) const {
    const auto at = [](HWND c, HWND parent, const xywh& r) { expect_rect(c, parent, r.x, r.y, r.width, r.height); };
    at(control(IDC_SETTINGS_PANEL), window, e.panel);
    at(control(IDC_LOG), window, e.log);
    at(control(IDC_LAUNCH), window, e.launch);
    at(control(IDC_SAVE), window, e.save);
    at(control(IDC_STATUS), window, e.status);

    HWND panel = control(IDC_SETTINGS_PANEL);
    RECT client{};
    GetClientRect(panel, &client);
    // The input column takes the width left by the fixed parts. With a client width of 400,
    // input_x 150, inset 10, gap 5 and reset width 25, it is 210; reset_x is then 365, and the
    // button ends at 390, one inset from the edge.
    const LONG input_width = client.right - e.input_x - e.inset - e.reset_gap - e.reset_width;
    const LONG reset_x = e.input_x + input_width + e.reset_gap;
    at(child_windows(panel, L"Static").front(), panel, e.resolution_label);
    const RECT combo = rect_in(GetDlgItem(panel, IDC_RESOLUTION), panel);
    // Height is left out of the combo box check; only its position and width are compared.
    EXPECT_EQ(combo.left, e.input_x);
    EXPECT_EQ(combo.top, e.combo_top);
    EXPECT_EQ(combo.right - combo.left, input_width);
    at(ui().resolution_reset, panel, {reset_x, e.combo_top, e.reset_width, e.edit_height});
    // A bool row has no separate label control, unlike the int row below.
    EXPECT_EQ(row(L"A").label, nullptr);
    at(row(L"A").input, panel, e.check_box);
    at(row(L"A").reset, panel, {reset_x, e.check_box.y, e.reset_width, e.check_box.height});
    at(row(L"B").label, panel, e.edit_label);
    at(row(L"B").input, panel, {e.input_x, e.edit_top, input_width, e.edit_height});
    at(row(L"B").reset, panel, {reset_x, e.edit_top, e.reset_width, e.edit_height});
}
