/*
 * Answers each WM_LAUNCHER_LOG with one round: clear the pending flag, take one share of text,
 * count it or keep it, and re-arm for the rest. The state lives in the caller's log_drain_window,
 * which the window procedure reaches through the window's user data. Posted messages wait until
 * the creating thread dispatches them, as pump_messages does.
 */
#include "support/log_drain_window_win32.h"

#include "logging/log_sink.h"

namespace {

constexpr wchar_t class_name[] = L"QorTestLogDrain";

void drain(log_drain_window* d) {
    ++d->messages;
    MSG queued;
    // The look comes before the flag is cleared, so a message posted after the clear is not
    // counted as a second one. PM_NOREMOVE leaves what it finds in the queue.
    if (d->check_queue && PeekMessageW(&queued, d->window, WM_LAUNCHER_LOG, WM_LAUNCHER_LOG, PM_NOREMOVE)) {
        ++d->second_message_queued;
    }
    // Cleared before the take: text logged between a take and a later clear could be left waiting
    // with no message to announce it.
    log_clear_pending_flag();
    if (!d->draining) return;  // as a window whose log view does not exist yet
    static wchar_t share[log_drain_share + 1];
    const std::size_t taken = log_take_pending(share, log_drain_share + 1);
    if (taken > 0) {
        d->shares.push_back(taken);
        d->received_units += taken;
        if (d->keep_text) d->received.append(share, taken);
    }
    log_rearm_if_pending(d->window);
}

LRESULT CALLBACK drain_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LAUNCHER_LOG) {
        auto* d = reinterpret_cast<log_drain_window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The pointer is null until create_log_drain_window has stored it; a message handled
        // before that takes nothing.
        if (d) drain(d);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool create_log_drain_window(log_drain_window* d) {
    // Registered once per process, since a second RegisterClassW with the same name would fail.
    static const ATOM registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = drain_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = class_name;
        return RegisterClassW(&wc);
    }();
    if (!registered) return false;
    d->window = CreateWindowExW(0, class_name, L"log drain", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!d->window) return false;
    // The window keeps this address, so the struct must not move or end before the window is
    // destroyed.
    SetWindowLongPtrW(d->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
    return true;
}

void destroy_log_drain_window(log_drain_window* d) {
    if (d->window) DestroyWindow(d->window);
    d->window = nullptr;
}

void pump_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int take_queued_log_messages(HWND window, bool dispatch_last) {
    int count = 0;
    MSG message;
    MSG last{};
    while (PeekMessageW(&message, window, WM_LAUNCHER_LOG, WM_LAUNCHER_LOG, PM_REMOVE)) {
        ++count;
        last = message;
    }
    // Three queued messages give a count of 3 but only one round of draining; the two earlier ones
    // are dropped.
    if (count > 0 && dispatch_last) DispatchMessageW(&last);
    return count;
}
