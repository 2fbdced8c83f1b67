#include "logging/log_sink.h"

#include <atomic>
#include <climits>
#include <new>

#include "common/file_calls_win32.h"
#include "common/lock_hold_win32.h"
#include "common/system_message_win32.h"
#include "logging/game_output_win32.h"
#include "logging/log_format.h"
#include "logging/pending_text.h"

namespace {

// Two guards, never held together, both static SRW locks: there is nothing
// to create or delete, so a thread that logs during or after shutdown (a
// worker or reader the window did not wait for) always finds them whole.
// - file_guard is held around every use of file_handle. Without it a thread
//   still writing (a tool's reader during the game, or any thread at
//   shutdown) could write through a closed handle whose value the system has
//   handed out again. Writes take it alone too: Wine does not make two
//   appends from two threads land one after the other, and entries went
//   missing from the file.
// - pending_guard is held around every use of pending, pending_bound and
//   accepting, and only for a copy in or out.
struct log_sink_state {
    SRWLOCK file_guard = SRWLOCK_INIT;
    HANDLE file_handle = INVALID_HANDLE_VALUE;
    std::atomic<bool> file_open{false};  // a hint read without the guard: skips converting when no file is open

    SRWLOCK pending_guard = SRWLOCK_INIT;
    pending_text pending;
    std::uint32_t pending_bound = pending_bound_for(1048576);
    // From init to shutdown: entries are queued for the view. Changed and
    // read only under pending_guard, so no entry lands after shutdown has
    // freed the text.
    std::atomic<bool> accepting{false};

    std::atomic<int> pending_flag{0};  // 1 while a WM_LAUNCHER_LOG is on its way; changed only by exchange
    std::atomic<HWND> main_window{nullptr};
};

log_sink_state g_sink;

void close_file_locked() {
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(g_sink.file_handle);
        CloseHandle(g_sink.file_handle);
        g_sink.file_handle = INVALID_HANDLE_VALUE;
    }
    g_sink.file_open = false;
}

void write_utf8_to_file(std::string_view utf8) {
    const lock_hold hold(&g_sink.file_guard);
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) write_all(g_sink.file_handle, utf8);
}

void write_to_file(std::wstring_view text) {
    if (!g_sink.file_open || text.size() > INT_MAX / 3) return;
    const int units = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    char* utf8 = bytes > 0 ? new (std::nothrow) char[static_cast<std::size_t>(bytes)] : nullptr;
    if (!utf8) return;
    WideCharToMultiByte(CP_UTF8, 0, text.data(), units, utf8, bytes, nullptr, nullptr);
    write_utf8_to_file(std::string_view(utf8, static_cast<std::size_t>(bytes)));
    delete[] utf8;
}

// Appends text to the pending text; false when the sink does not accept
// entries (before init, after shutdown). An append that cannot grow the
// buffer loses only this entry, and still counts as accepted: what was
// already pending must still reach the view.
bool queue_for_view(std::wstring_view text) {
    const lock_hold hold(&g_sink.pending_guard);
    if (!g_sink.accepting) return false;
    pending_append(&g_sink.pending, text, g_sink.pending_bound);
    return true;
}

// A failed post (the window is gone, its queue is full) leaves no message on
// its way, so the flag is cleared again: the next entry posts afresh rather
// than the view waiting for a message that will never come.
void notify(HWND window) {
    if (g_sink.pending_flag.exchange(1) == 0 && !PostMessageW(window, WM_LAUNCHER_LOG, 0, 0)) {
        g_sink.pending_flag.exchange(0);
    }
}

}  // namespace

void log_sink_init() {
    const lock_hold hold(&g_sink.pending_guard);
    if (g_sink.accepting) return;
    pending_free(&g_sink.pending);
    g_sink.pending_flag.exchange(0);
    g_sink.accepting = true;
}

void log_sink_shutdown() {
    close_log_file();
    set_log_window(nullptr);
    const lock_hold hold(&g_sink.pending_guard);
    g_sink.accepting = false;
    pending_free(&g_sink.pending);
}

bool open_log_file(const std::wstring& path) {
    const lock_hold hold(&g_sink.file_guard);
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) CloseHandle(g_sink.file_handle);
    g_sink.file_handle = open_file(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL)
                             .release();
    const bool opened = g_sink.file_handle != INVALID_HANDLE_VALUE;
    g_sink.file_open = opened;
    return opened;
}

void close_log_file() {
    const lock_hold hold(&g_sink.file_guard);
    close_file_locked();
}

void flush_log_file() {
    const lock_hold hold(&g_sink.file_guard, lock_hold::shared);
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) FlushFileBuffers(g_sink.file_handle);
}

void set_log_window(HWND window) { g_sink.main_window = window; }

void set_log_pending_limit(std::uint32_t ring_buffer_bytes) {
    const lock_hold hold(&g_sink.pending_guard);
    g_sink.pending_bound = pending_bound_for(ring_buffer_bytes);
}

namespace {

// utf8, when given, is text as UTF-8, which the file takes as it is.
void append_entry(std::wstring_view text, const std::string_view* utf8) {
    // Callers often log and then report GetLastError: logging must not change it.
    const DWORD saved_error = GetLastError();
    if (!text.empty()) {
        if (utf8) {
            if (g_sink.file_open) write_utf8_to_file(*utf8);
        } else {
            write_to_file(text);
        }
        take_game_output(text);  // the game's own output goes to its file too
        const HWND window = g_sink.main_window;
        if (window && queue_for_view(text)) notify(window);
    }
    SetLastError(saved_error);
}

}  // namespace

void log_append(std::wstring_view text) { append_entry(entry_text(text), nullptr); }

void log_append_decoded(std::wstring_view text, std::string_view utf8) {
    const std::wstring_view entry = entry_text(text);
    // A NUL ends the entry: the rare text that holds one is encoded afresh rather than its bytes cut.
    if (entry.size() != text.size()) {
        append_entry(entry, nullptr);
        return;
    }
    append_entry(entry, &utf8);
}

void log_line(std::wstring_view text) { log_append(format_log_line(text)); }

void log_kv(std::wstring_view key, std::wstring_view value) { log_line(format_log_kv(key, value)); }

void log_last_error(std::wstring_view text) {
    const DWORD code = GetLastError();
    log_line(format_last_error(text, code, system_message(code)));
    SetLastError(code);
}

void log_clear_pending_flag() { g_sink.pending_flag.exchange(0); }

std::size_t log_take_pending(wchar_t* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    buffer[0] = L'\0';
    const lock_hold hold(&g_sink.pending_guard);
    if (!g_sink.accepting) return 0;
    return pending_take_front(&g_sink.pending, buffer, capacity - 1);
}

std::uint32_t log_pending_length() {
    const lock_hold hold(&g_sink.pending_guard);
    return g_sink.accepting ? g_sink.pending.length : 0;
}

void log_rearm_if_pending(HWND window) {
    if (window && log_pending_length() != 0) notify(window);
}
