#pragma once
// A plain window that takes text from the log sink the way the main window's
// log view does on WM_LAUNCHER_LOG: it clears the flag before it takes text,
// takes at most 8192 units from the front, and re-arms while text remains.
// It keeps what it received instead of showing it.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct log_drain_window {
    HWND window = nullptr;
    bool draining = true;     // false: messages are answered but nothing is taken
    bool keep_text = true;    // false: only count (for long benchmark runs)
    bool check_queue = true;  // false: skip the look into the queue (a call to the system per message)
    std::wstring received;
    std::uint64_t received_units = 0;
    std::vector<std::size_t> shares;  // units taken per message
    int messages = 0;
    // Times a handler found a second WM_LAUNCHER_LOG already queued: the sink
    // promises this never happens.
    int second_message_queued = 0;
};

inline constexpr std::size_t log_drain_share = 8192;

// Creates the window on the calling thread (which must pump its messages).
// False with the failed call's error left in GetLastError.
bool create_log_drain_window(log_drain_window* drain);
void destroy_log_drain_window(log_drain_window* drain);
// Dispatches the calling thread's messages until its queue is empty.
void pump_messages();
// Removes every queued WM_LAUNCHER_LOG of the window and returns how many there
// were; the last one is dispatched when dispatch_last is set.
int take_queued_log_messages(HWND window, bool dispatch_last);
