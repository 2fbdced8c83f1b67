#include "launcher_window_fixture_win32.h"

#include <richedit.h>

#include "config/startup_win32.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"
#include "pipeline/launch_worker_win32.h"
#include "ui/log_view_win32.h"
#include "ui/main_window_win32.h"

void LauncherWindow::TearDown() {
    // A test that failed mid-launch must not leave the worker on shared state.
    wait_for_launch_end();
    close_window();
    set_display_api(nullptr);
}

void LauncherWindow::wait_for_launch_end() { pump_until([] { return !launch_worker_running(); }, 60000); }

settings_row LauncherWindow::row(const wchar_t* name) const {
    for (std::size_t i = 0; i < launcher.env.specs.size(); ++i) {
        if (launcher.env.specs[i].name == name) return row(i);
    }
    ADD_FAILURE() << "no row for that variable";
    return {};
}

void LauncherWindow::open_window(const std::string& ini, bool shown) {
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini", ini));
    ASSERT_EQ(load_launcher_state(folder.path(), &launcher), startup_failure::none);
    launcher.paths.log_path = log.path();

    // Text a window of an earlier test left pending, and its flag, go first.
    log_clear_pending_flag();
    wchar_t discard[4096];
    while (log_take_pending(discard, 4096) > 0) {
    }

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    register_main_window_class(instance);
    LoadLibraryW(L"Msftedit.dll");
    window = create_main_window(instance, &launcher);
    ASSERT_TRUE(window);
    set_log_window(window);
    if (shown) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    pump();
}

void LauncherWindow::close_window() {
    if (!window) return;
    set_log_window(nullptr);
    if (IsWindow(window)) DestroyWindow(window);
    window = nullptr;
    pump();
}

void LauncherWindow::add_game() {
    ASSERT_TRUE(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\qord-stand-in.exe").c_str(), (folder / L"qord.exe").c_str(),
                          FALSE));
    ASSERT_TRUE(write_bytes(folder / L"qor.cfg", "VideoMode = 640 480 16\r\nFullscreen = 1\r\n"));
    CreateDirectoryW((folder / L"gamefiles").c_str(), nullptr);
    CreateDirectoryW((folder / L"gamefiles\\app").c_str(), nullptr);
    ASSERT_TRUE(write_bytes(folder / L"gamefiles\\app\\gamedata.bin", "data"));
}

std::wstring LauncherWindow::text_of(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring LauncherWindow::status() const { return text_of(control(1004)); }

std::wstring LauncherWindow::view_text() const {
    HWND view = control(1005);
    const auto length = static_cast<std::size_t>(log_view_length(view));
    std::wstring text(length + 1, L'\0');
    GETTEXTEX query{};
    query.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    query.flags = GT_DEFAULT;
    query.codepage = 1200;
    const LRESULT got = SendMessageW(view, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::string LauncherWindow::ini_file() const { return read_bytes(folder / L"launch-qor-decomp.ini"); }

void LauncherWindow::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Keys of the launcher's window go through its dialog navigation.
        if (message.message != WM_QUIT) dispatch_launcher_message(GetAncestor(message.hwnd, GA_ROOT), &message);
    }
}

bool LauncherWindow::pump_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pump();
    }
    return true;
}

void LauncherWindow::press(int id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control(id)));
}

void LauncherWindow::drain_log() {
    pump_until([] { return log_pending_length() == 0; }, 20000);
    pump();
}
