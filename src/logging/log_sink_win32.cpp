#include "logging/log_sink.h"

#include <climits>
#include <new>

#include "logging/log_format.h"
#include "logging/pending_text.h"

namespace {

// Two guards, never held together:
// - file_guard is held around every use of file_handle. Without it a thread
//   still writing (a tool's reader during the game, or any thread at
//   shutdown) could write through a closed handle whose value the system has
//   handed out again. Writes take it alone too: Wine does not make two
//   appends from two threads land one after the other, and entries went
//   missing from the file.
// - lock is the sink's critical section over the pending text. `users`
//   counts the threads inside it, so that shutdown deletes it only when no
//   thread can still be entering it; after shutdown no thread enters it.
struct log_sink_state {
    SRWLOCK file_guard = SRWLOCK_INIT;
    HANDLE file_handle = INVALID_HANDLE_VALUE;
    volatile LONG file_open = 0;  // a hint read without the guard: skips converting when no file is open

    CRITICAL_SECTION lock{};
    pending_text pending;
    std::uint32_t pending_bound = pending_bound_for(1048576);
    volatile LONG live = 0;   // 1 from init to shutdown
    volatile LONG users = 0;  // threads between enter_pending and leave_pending

    volatile LONG pending_flag = 0;  // 1 while a WM_LAUNCHER_LOG is on its way
    HWND volatile main_window = nullptr;
};

log_sink_state g_sink;

bool enter_pending() {
    InterlockedIncrement(&g_sink.users);
    if (InterlockedCompareExchange(&g_sink.live, 1, 1) != 1) {
        InterlockedDecrement(&g_sink.users);
        return false;
    }
    EnterCriticalSection(&g_sink.lock);
    return true;
}

void leave_pending() {
    LeaveCriticalSection(&g_sink.lock);
    InterlockedDecrement(&g_sink.users);
}

HWND log_window() {
    return static_cast<HWND>(InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&g_sink.main_window),
                                                               nullptr, nullptr));
}

void close_file_locked() {
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(g_sink.file_handle);
        CloseHandle(g_sink.file_handle);
        g_sink.file_handle = INVALID_HANDLE_VALUE;
    }
    InterlockedExchange(&g_sink.file_open, 0);
}

void write_to_file(std::wstring_view text) {
    if (InterlockedCompareExchange(&g_sink.file_open, 1, 1) != 1 || text.size() > INT_MAX / 3) return;
    const int units = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    char* utf8 = bytes > 0 ? new (std::nothrow) char[static_cast<std::size_t>(bytes)] : nullptr;
    if (!utf8) return;
    WideCharToMultiByte(CP_UTF8, 0, text.data(), units, utf8, bytes, nullptr, nullptr);
    AcquireSRWLockExclusive(&g_sink.file_guard);
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(g_sink.file_handle, utf8, static_cast<DWORD>(bytes), &written, nullptr);
    }
    ReleaseSRWLockExclusive(&g_sink.file_guard);
    delete[] utf8;
}

// A failed post (the window is gone, its queue is full) leaves no message on
// its way, so the flag is cleared again: the next entry posts afresh rather
// than the view waiting for a message that will never come.
void notify(HWND window) {
    if (InterlockedExchange(&g_sink.pending_flag, 1) == 0 && !PostMessageW(window, WM_LAUNCHER_LOG, 0, 0)) {
        InterlockedExchange(&g_sink.pending_flag, 0);
    }
}

}  // namespace

void log_sink_init() {
    if (InterlockedCompareExchange(&g_sink.live, 1, 1) == 1) return;
    InitializeCriticalSection(&g_sink.lock);
    g_sink.pending = pending_text{};
    InterlockedExchange(&g_sink.pending_flag, 0);
    InterlockedExchange(&g_sink.live, 1);
}

void log_sink_shutdown() {
    AcquireSRWLockExclusive(&g_sink.file_guard);
    close_file_locked();
    ReleaseSRWLockExclusive(&g_sink.file_guard);
    set_log_window(nullptr);
    if (InterlockedExchange(&g_sink.live, 0) != 1) return;
    // A thread inside holds the lock only for a copy: wait for it to leave.
    while (InterlockedCompareExchange(&g_sink.users, 0, 0) != 0) Sleep(0);
    EnterCriticalSection(&g_sink.lock);
    pending_free(&g_sink.pending);
    LeaveCriticalSection(&g_sink.lock);
    DeleteCriticalSection(&g_sink.lock);
}

bool open_log_file(const std::wstring& path) {
    AcquireSRWLockExclusive(&g_sink.file_guard);
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) CloseHandle(g_sink.file_handle);
    g_sink.file_handle = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool opened = g_sink.file_handle != INVALID_HANDLE_VALUE;
    InterlockedExchange(&g_sink.file_open, opened ? 1 : 0);
    ReleaseSRWLockExclusive(&g_sink.file_guard);
    return opened;
}

void close_log_file() {
    AcquireSRWLockExclusive(&g_sink.file_guard);
    close_file_locked();
    ReleaseSRWLockExclusive(&g_sink.file_guard);
}

void flush_log_file() {
    AcquireSRWLockShared(&g_sink.file_guard);
    if (g_sink.file_handle != INVALID_HANDLE_VALUE) FlushFileBuffers(g_sink.file_handle);
    ReleaseSRWLockShared(&g_sink.file_guard);
}

void set_log_window(HWND window) {
    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_sink.main_window), window);
}

void set_log_pending_limit(std::uint32_t ring_buffer_bytes) {
    if (!enter_pending()) {
        g_sink.pending_bound = pending_bound_for(ring_buffer_bytes);  // before init: no other thread logs yet
        return;
    }
    g_sink.pending_bound = pending_bound_for(ring_buffer_bytes);
    leave_pending();
}

void log_append(std::wstring_view text) {
    // Callers often log and then report GetLastError: logging must not change it.
    const DWORD saved_error = GetLastError();
    text = entry_text(text);
    if (!text.empty()) {
        write_to_file(text);
        const HWND window = log_window();
        if (window && enter_pending()) {
            pending_append(&g_sink.pending, text, g_sink.pending_bound);
            leave_pending();
            notify(window);
        }
    }
    SetLastError(saved_error);
}

void log_line(std::wstring_view text) { log_append(format_log_line(text)); }

void log_kv(std::wstring_view key, std::wstring_view value) { log_line(format_log_kv(key, value)); }

void log_last_error(std::wstring_view text) {
    const DWORD code = GetLastError();
    wchar_t description[error_line_capacity] = {};
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, description,
                        static_cast<DWORD>(error_line_capacity), nullptr)) {
        description[0] = L'\0';
    }
    log_line(format_last_error(text, code, description));
    SetLastError(code);
}

void log_clear_pending_flag() { InterlockedExchange(&g_sink.pending_flag, 0); }

std::size_t log_take_pending(wchar_t* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    buffer[0] = L'\0';
    if (!enter_pending()) return 0;
    const std::size_t taken = pending_take_front(&g_sink.pending, buffer, capacity - 1);
    leave_pending();
    return taken;
}

std::uint32_t log_pending_length() {
    if (!enter_pending()) return 0;
    const std::uint32_t length = g_sink.pending.length;
    leave_pending();
    return length;
}

void log_rearm_if_pending(HWND window) {
    if (window && log_pending_length() != 0) notify(window);
}
