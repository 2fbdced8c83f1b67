#include "logging/game_output_win32.h"

#include <cstdint>
#include <cwchar>

#include "common/file_calls_win32.h"
#include "common/lock_hold_win32.h"
#include "common/text_codec.h"
#include "logging/child_process_win32.h"
#include "logging/log_sink.h"
#include "logging/output_bound.h"

namespace {

// guard is held around every use of the fields below it, never while
// logging: a warning is logged after it is released (and reaches this unit
// again through the sink).
struct game_output_state {
    SRWLOCK guard = SRWLOCK_INIT;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring path;
    std::uint32_t run = 0;           // launches so far; a reader writes only for the one that started it
    std::uint64_t output_start = 0;  // where the output begins: after the header line (and any earlier output)
    output_bound bound;
    bool failed = false;             // a write failed and was warned of: this launch's file gets nothing more
};

// Made once and never destroyed: a reader of a game that outlives its launch
// may still log while the process exits.
game_output_state& state() {
    static game_output_state* s = new game_output_state;
    return *s;
}

// The launch whose game output this thread reads; 0: none.
thread_local std::uint32_t t_reading_run = 0;

void warn(std::wstring_view what, const std::wstring& path, DWORD error) {
    SetLastError(error);
    log_last_error(L"WARNING: " + std::wstring(what) + L" " + path);
}

void close_file_locked() {
    game_output_state& s = state();
    if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
    s.file = INVALID_HANDLE_VALUE;
    s.bound = output_bound{};  // frees the ring
}

std::wstring header_line(const std::wstring& game_exe) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    wchar_t when[32];
    std::swprintf(when, 32, L"%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return L"Game output of " + game_exe + L", started " + when + L".\r\n";
}

std::uint32_t current_run() {
    const lock_hold hold(&state().guard);
    return state().run;
}

}  // namespace

void open_game_output(const std::wstring& path, const std::wstring& old_path, const std::wstring& game_exe) {
    DWORD move_error = ERROR_SUCCESS;
    if (!move_file(path, old_path, MOVEFILE_REPLACE_EXISTING)) {
        move_error = GetLastError();
        if (move_error == ERROR_FILE_NOT_FOUND) move_error = ERROR_SUCCESS;  // the first launch
    }
    // The previous output could not be moved aside: it is what the player is
    // asked to send, so this launch's output goes after it, not over it.
    const bool append = move_error != ERROR_SUCCESS;
    DWORD open_error = ERROR_SUCCESS;
    DWORD write_error = ERROR_SUCCESS;
    {
        const lock_hold hold(&state().guard);
        game_output_state& s = state();
        close_file_locked();
        ++s.run;
        s.path = path;
        s.failed = false;
        // Others may read it while the game runs, and rename or delete it.
        s.file = open_file(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL)
                     .release();
        LARGE_INTEGER end{};
        if (s.file == INVALID_HANDLE_VALUE) {
            open_error = GetLastError();
        } else if (append && !SetFilePointerEx(s.file, LARGE_INTEGER{}, &end, FILE_END)) {
            write_error = GetLastError();
            s.failed = true;
        } else {
            // A blank line parts this launch's output from the one before.
            const std::string header = (end.QuadPart > 0 ? "\r\n" : "") + utf16_to_utf8(header_line(game_exe));
            if (write_all(s.file, header)) {
                s.output_start = static_cast<std::uint64_t>(end.QuadPart) + header.size();
            } else {
                write_error = GetLastError();
                s.failed = true;
            }
        }
    }
    // One warning for the launch: the first thing that went wrong.
    if (open_error != ERROR_SUCCESS) {
        warn(L"could not create the game output file", path, open_error);
    } else if (write_error != ERROR_SUCCESS) {
        warn(L"could not write the game output file", path, write_error);
    } else if (move_error != ERROR_SUCCESS) {
        warn(L"could not keep the previous game output as", old_path + L"; this launch's output follows it in " + path,
             move_error);
    }
}

void close_game_output(std::wstring_view final_line) {
    DWORD error = ERROR_SUCCESS;
    std::wstring path;
    {
        const lock_hold hold(&state().guard);
        game_output_state& s = state();
        if (s.file == INVALID_HANDLE_VALUE) return;
        if (!s.failed) {
            const output_ending e = output_bound_finish(s.bound, utf16_to_utf8(final_line));
            LARGE_INTEGER cut{};
            cut.QuadPart = static_cast<LONGLONG>(s.output_start + e.keep_head);
            const bool ok = (!e.cut || (SetFilePointerEx(s.file, cut, nullptr, FILE_BEGIN) && SetEndOfFile(s.file) &&
                                        write_all(s.file, e.marker) && write_all(s.file, e.tail[0]) &&
                                        write_all(s.file, e.tail[1]))) &&
                            write_all(s.file, e.last);
            if (!ok) error = GetLastError();
        }
        path = s.path;
        close_file_locked();
    }
    if (error != ERROR_SUCCESS) warn(L"could not write the game output file", path, error);
}

DWORD WINAPI game_output_reader_thread(void* read_end) {
    t_reading_run = current_run();
    return log_reader_thread(read_end);
}

void read_game_output_on_this_thread(bool on) { t_reading_run = on ? current_run() : 0; }

void take_game_output(std::wstring_view text) {
    if (t_reading_run == 0) return;
    const std::string utf8 = utf16_to_utf8(text);
    DWORD error = ERROR_SUCCESS;
    std::wstring path;
    {
        const lock_hold hold(&state().guard);
        game_output_state& s = state();
        if (s.file == INVALID_HANDLE_VALUE || s.failed || s.run != t_reading_run) return;
        std::string bytes;
        if (!output_bound_take(&s.bound, utf8, &bytes)) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        } else if (!write_all(s.file, bytes)) {
            error = GetLastError();
        }
        if (error == ERROR_SUCCESS) return;
        s.failed = true;  // the one warning of this launch's file; nothing more is written to it
        path = s.path;
    }
    if (error != ERROR_SUCCESS) warn(L"could not write the game output file", path, error);
}
