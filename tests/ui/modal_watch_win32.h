#pragma once
// Answers what the UI thread shows while a test waits in the call that
// opened it (a modal window, a message box, a picker): a second thread finds
// the window among this process's visible top-level windows and acts on it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class modal_watch {
public:
    modal_watch() = default;
    modal_watch(const modal_watch&) = delete;
    modal_watch& operator=(const modal_watch&) = delete;
    ~modal_watch() { finish(); }

    // Watches for a window of that class; act runs once, on the watching
    // thread, when one appears.
    void start(const wchar_t* class_name, std::function<void(HWND)> act);
    // Stops watching; true when the window appeared (and act has run).
    bool finish();

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
};

// A visible top-level window of this process with that class, or null.
HWND find_own_window(const wchar_t* class_name);
// Waits until find_own_window finds one (null after timeout_ms).
HWND wait_own_window(const wchar_t* class_name, DWORD timeout_ms);
// The message box's text (its STATIC 0xFFFF), asked from this thread.
std::wstring message_box_text(HWND box);
// Polls until done() or the timeout; the result is done()'s last value.
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms);
