/*
 * Finds visible top-level windows of this process by class name. EnumWindows hands each window to
 * match, which records its result in a search struct on the caller's stack, and the waits repeat
 * such a lookup every 20 ms. The modal_watch thread shares stop_ and seen_ with its owner, and
 * finish reads seen_ only after the join.
 */
#include "modal_watch_win32.h"

#include "support/process_win32.h"

namespace {

struct search {
    const wchar_t* class_name;
    HWND found;
};

BOOL CALLBACK match(HWND window, LPARAM parameter) {
    auto* s = reinterpret_cast<search*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || class_name_of(window) != s->class_name) return TRUE;
    s->found = window;
    return FALSE;
}

}  // namespace

HWND find_own_window(const wchar_t* class_name) {
    search s{class_name, nullptr};
    EnumWindows(match, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND wait_own_window(const wchar_t* class_name, DWORD timeout_ms) {
    HWND found = nullptr;
    wait_until([&] { return (found = find_own_window(class_name)) != nullptr; }, timeout_ms);
    return found;
}

bool wait_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        // The condition is tested before the clock, so a timeout of 0 still tests it once.
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
}

std::wstring message_box_text(HWND box) { return window_text(GetDlgItem(box, 0xFFFF)); }

void modal_watch::start(const wchar_t* class_name, std::function<void(HWND)> act) {
    // Joins any earlier watcher: assigning to a joinable std::thread would terminate the process.
    finish();
    stop_ = false;
    seen_ = false;
    thread_ = std::thread([this, class_name, act] {
        HWND window = nullptr;
        while (!stop_ && !(window = find_own_window(class_name))) Sleep(20);
        if (!window) return;
        seen_ = true;
        act(window);
    });
}

bool modal_watch::finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
}
