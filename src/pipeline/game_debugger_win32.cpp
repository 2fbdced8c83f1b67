/*
 * Follows a running game through the Win32 debug API and turns what it sees into log lines and
 * dumps. serve_game_debugger waits for one debug event at a time and gives it to handle_event,
 * which passes unhandled exceptions to on_crash and debug strings to on_debug_string before
 * letting the game go on. Between events, look_at_windows asks the game's visible windows for an
 * answer and dumps the game once the hang watch calls it frozen. All state lives in game_debugger
 * and carries over from one call to the next; the two closing functions read what is left in it.
 */
#include "pipeline/game_debugger_win32.h"

#include <psapi.h>

#include <algorithm>
#include <vector>

#include "common/ansi_code_page_win32.h"
#include "common/text.h"
#include "common/text_codec.h"
#include "logging/log_sink.h"
#include "pipeline/crash_place.h"
#include "pipeline/game_dump_win32.h"

namespace {

// The second breakpoint a 64-bit debugger sees in a 32-bit game, from its
// 32-bit loader.
constexpr DWORD status_wx86_breakpoint = 0x4000001F;
// How long a window is given to answer one look.
constexpr UINT answer_timeout_ms = 250;

// A path under the launcher folder as the player finds it from there.
std::wstring shown_path(const game_debugger& d, const std::wstring& path) {
    const std::wstring& base = d.launcher_dir;
    // The path must be longer than the base, so rest holds at least one character and front() is
    // valid. With base C:\qor, C:\qor\crashes\a.dmp becomes crashes\a.dmp.
    if (!base.empty() && path.size() > base.size() && str_equal_nocase(path.substr(0, base.size()), base)) {
        std::wstring rest = path.substr(base.size());
        if (rest.front() == L'\\') rest.erase(0, 1);
        return rest;
    }
    return path;
}

// Best effort: a failed listing gives an empty vector, and a module whose range or name cannot be
// read is skipped, so a crash is still logged without them.
std::vector<loaded_module> modules_of(HANDLE process) {
    std::vector<loaded_module> modules;
    HMODULE handles[1024];
    DWORD needed = 0;
    if (!K32EnumProcessModules(process, handles, sizeof handles, &needed)) return modules;
    // needed is the byte size of the full module list, which can exceed the array: 12000 bytes of
    // 8-byte handles mean 1500 modules, of which the first 1024 were stored.
    const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 1024);
    for (DWORD i = 0; i < count; ++i) {
        MODULEINFO info{};
        wchar_t name[MAX_PATH] = {};
        if (!K32GetModuleInformation(process, handles[i], &info, sizeof info)) continue;
        if (K32GetModuleBaseNameW(process, handles[i], name, MAX_PATH) == 0) continue;
        modules.push_back({name, reinterpret_cast<std::uintptr_t>(info.lpBaseOfDll), info.SizeOfImage});
    }
    return modules;
}

void log_dump_failure(const game_dump_outcome& dump, std::wstring_view kind) {
    if (dump.too_big != 0) {
        // The shift turns bytes into whole MiB, rounded down: 70000000 bytes are shown as 66.
        log_line(L"WARNING: the " + std::wstring(kind) + L" dump would take " + std::to_wstring(dump.too_big >> 20) +
                 L" MiB, more than the 64 MiB kept; it was not kept.");
    } else {
        // Puts back the code saved at the failed step, because calls made since, such as deleting
        // the part file, may have changed the thread's last error.
        SetLastError(dump.error);
        log_last_error(L"WARNING: the " + std::wstring(kind) + L" dump could not be written: " + dump.failed_step);
    }
}

void log_removed(const game_debugger& d, const game_dump_outcome& dump) {
    for (const std::wstring& old : dump.removed) log_line(L"Removed the oldest dump, " + shown_path(d, old) + L".");
}

// Runs before the event is continued, so the game is still halted and its modules, stacks and
// registers can be read as they were at the fault. The crash sentence is logged whether or not the
// dump succeeds.
void on_crash(game_debugger* d, const DEBUG_EVENT& event) {
    const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
    const std::wstring sentence =
        crash_sentence(record.ExceptionCode, code_place(reinterpret_cast<std::uintptr_t>(record.ExceptionAddress),
                                                        modules_of(d->process)));
    game_exception exception;
    exception.thread_id = event.dwThreadId;
    exception.record = record;
    const game_dump_outcome dump = write_game_dump(d->process, d->process_id, &exception, d->dumps_folder);
    if (!dump.saved) {
        log_dump_failure(dump, L"crash");
        log_line(sentence);
        return;
    }
    log_line(sentence + L" A crash dump was saved: " + shown_path(*d, dump.path));
    log_removed(*d, dump);
}

// The text of one debug string, read within the bounds.
void on_debug_string(game_debugger* d, const OUTPUT_DEBUG_STRING_INFO& info) {
    const std::size_t unit = info.fUnicode ? 2 : 1;
    std::size_t bytes = static_cast<std::size_t>(info.nDebugStringLength) * unit;
    bytes = std::min(bytes, debug_string_max_bytes);
    // The budget decides whether this string is read at all; a count of output dropped earlier is
    // logged first, so it stands ahead of the newer text.
    const debug_output_turn turn = take_debug_output(&d->output_budget, bytes, GetTickCount64());
    if (turn.left_out != 0) log_append(debug_left_out_line(turn.left_out));
    if (!turn.read || bytes == 0) return;
    std::string raw(bytes, '\0');
    SIZE_T got = 0;
    // A read that fails partway still counts if some bytes arrived; the resize below drops the
    // part that was not filled.
    if (!ReadProcessMemory(d->process, info.lpDebugStringData, raw.data(), bytes, &got) && got == 0) return;
    raw.resize(got);
    std::wstring text;
    if (info.fUnicode) {
        text.assign(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / 2);
    } else {
        // Cut at the first NUL before decoding, so stray bytes behind it cannot affect how the
        // text is decoded. Without a NUL, find gives npos and the whole string is kept.
        decode_utf8_or_ansi(raw.substr(0, raw.find('\0')), decode_ansi_code_page, &text);
    }
    text = text.substr(0, text.find(L'\0'));
    log_append(debug_output_lines(text));
}

struct window_search {
    DWORD process_id;
    std::vector<HWND> windows;
};

// Returning TRUE keeps the enumeration going, so a game with several visible windows has them all
// collected.
BOOL CALLBACK collect_game_window(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<window_search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && IsWindowVisible(window)) search->windows.push_back(window);
    return TRUE;
}

// Runs on the thread that serves debug events, so none is served meanwhile: four windows that each
// use up the 250 ms hold the game's events back for about a second.
void look_at_windows(game_debugger* d, std::uint64_t now) {
    d->next_look_ms = now + freeze_look_interval_ms;
    window_search search{d->process_id, {}};
    EnumWindows(collect_game_window, reinterpret_cast<LPARAM>(&search));
    std::vector<std::uintptr_t> silent;
    for (HWND window : search.windows) {
        DWORD_PTR answer = 0;
        // A window whose thread has not taken a message for some seconds
        // fails at once; one that is only slow has the timeout.
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, answer_timeout_ms, &answer)) {
            silent.push_back(reinterpret_cast<std::uintptr_t>(window));
        }
    }
    // Takes the time anew, since the questions above may have used up much of it. A null exception
    // in the call below makes the dump a freeze dump.
    if (!look_at_game_windows(&d->hang, silent, GetTickCount64())) return;
    const game_dump_outcome dump = write_game_dump(d->process, d->process_id, nullptr, d->dumps_folder);
    if (!dump.saved) {
        log_dump_failure(dump, L"freeze");
        log_line(L"The game has not answered for " + std::to_wstring(freeze_limit_ms / 1000) + L" s.");
        return;
    }
    log_line(L"The game has not answered for " + std::to_wstring(freeze_limit_ms / 1000) +
             L" s. A freeze dump was saved: " + shown_path(*d, dump.path));
    log_removed(*d, dump);
}

// Continues one event; true when it was the game's end.
bool handle_event(game_debugger* d, const DEBUG_EVENT& event) {
    DWORD status = DBG_CONTINUE;
    bool ended = false;
    switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            // The debugger receives an open handle to the image file with this event and has to
            // close it, or it would stay open in the launcher. The same holds for each DLL below.
            if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT: {
            const DWORD code = event.u.Exception.ExceptionRecord.ExceptionCode;
            // Hands the exception to the game's own handlers. If none takes it, it comes back with
            // dwFirstChance zero, and only then is it a crash.
            status = DBG_EXCEPTION_NOT_HANDLED;
            if (!event.u.Exception.dwFirstChance) {
                on_crash(d, event);
            } else if (code == EXCEPTION_BREAKPOINT && !d->loader_breakpoint_seen) {
                // Only the first breakpoint is swallowed; a later one with the same code goes to
                // the game like any other exception.
                d->loader_breakpoint_seen = true;  // the loader's, before the game's first line
                status = DBG_CONTINUE;
            } else if (code == status_wx86_breakpoint && !d->wow_breakpoint_seen) {
                d->wow_breakpoint_seen = true;
                status = DBG_CONTINUE;
            }
            break;
        }
        case OUTPUT_DEBUG_STRING_EVENT: on_debug_string(d, event.u.DebugString); break;
        case EXIT_PROCESS_DEBUG_EVENT:
            ended = true;
            break;
        default: break;
    }
    // The game's threads stay halted until this call, so every path through the switch must reach
    // it, the exit event included.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    return ended;
}

}  // namespace

bool serve_game_debugger(game_debugger* d, DWORD timeout_ms) {
    const std::uint64_t until = GetTickCount64() + timeout_ms;
    for (;;) {
        // Checked first, so a call after the game's end returns at once instead of waiting for
        // events that cannot come.
        if (d->ended) return true;
        std::uint64_t now = GetTickCount64();
        // The first look a second after the start: a game has no window
        // before, and a short run is not slowed by asking for them.
        if (d->next_look_ms == 0) d->next_look_ms = now + freeze_look_interval_ms;
        if (now >= d->next_look_ms) {
            look_at_windows(d, now);
            // A look can take long, so the deadline and the wait below need a fresh time.
            now = GetTickCount64();
        }
        // A timeout of 0 returns here before any event is fetched.
        if (now >= until) return false;
        // Sleeps to the nearer of deadline and next look: at 1000, with until 1500 and the look
        // due at 1200, it waits 200 ms.
        const std::uint64_t wake = std::min(until, d->next_look_ms);
        const DWORD wait = wake > now ? static_cast<DWORD>(wake - now) : 0;
        if (d->lost) {
            // The process handle is signalled at the game's exit. A failed wait also counts as the
            // end, so a bad handle cannot keep the loop running.
            if (WaitForSingleObject(d->process, wait) != WAIT_TIMEOUT) d->ended = true;
            continue;
        }
        DEBUG_EVENT event{};
        if (WaitForDebugEvent(&event, wait)) {
            if (handle_event(d, event)) d->ended = true;
            continue;
        }
        const DWORD error = GetLastError();
        // Running out of time is the ordinary case and only starts another round; any other error
        // ends event handling for good.
        if (error != ERROR_SEM_TIMEOUT && error != WAIT_TIMEOUT) {
            SetLastError(error);
            log_last_error(L"WARNING: WaitForDebugEvent failed; the game is followed without its debug events");
            d->lost = true;
        }
    }
}

void finish_game_debugger(game_debugger* d) {
    // on_debug_string reports dropped output only when another string arrives, so whatever was
    // dropped last is still uncounted in the log here.
    if (const std::uint64_t left_out = debug_output_left_out(&d->output_budget)) {
        log_append(debug_left_out_line(left_out));
    }
}

void warn_if_game_was_not_debugged(const game_debugger& d) {
    if (d.loader_breakpoint_seen) return;
    log_line(L"WARNING: the system did not hand the game's exceptions to the launcher (no first breakpoint came); "
             L"a crash in this run could leave no dump (crash_dumps=0 starts the game without the crash watch).");
}
