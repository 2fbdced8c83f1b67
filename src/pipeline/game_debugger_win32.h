#pragma once
// The launcher as the game's debugger, for what only a debugger sees: an
// exception the game did not handle, before the game is gone (a crash
// dump), and the game's debug output. It also watches the game's windows
// for a freeze (a freeze dump). It changes nothing for the game: every
// event is continued at once and every exception is handed back to the
// game's own handlers first.
#include <windows.h>

#include <cstdint>
#include <string>

#include "pipeline/debug_output.h"
#include "pipeline/hang_watch.h"

struct game_debugger {
    HANDLE process = nullptr;  // the game, started with DEBUG_ONLY_THIS_PROCESS on this thread
    DWORD process_id = 0;
    std::wstring dumps_folder;    // where dumps go
    std::wstring launcher_dir;    // dump paths in lines are named from here
    bool loader_breakpoint_seen = false;
    bool wow_breakpoint_seen = false;
    bool lost = false;  // the system stopped giving debug events: only the game's end is awaited
    bool ended = false;
    std::uint64_t next_look_ms = 0;
    hang_watch hang;
    debug_output_budget output_budget;
};

// Serves the game's debug events and looks at its windows for about
// timeout_ms; true once the game has ended (its last event continued). Must
// run on the thread that started the game. Logs the crash and freeze lines
// and the debug output.
bool serve_game_debugger(game_debugger* debugger, DWORD timeout_ms);
// After the game's end: names the debug output that was left out at the last.
void finish_game_debugger(game_debugger* debugger);
// After the game's end: a WARNING when the game never stopped at the
// loader's breakpoint, which it does for a debugger it knows of; its
// exceptions then went past the launcher (a Wine whose server and loader
// disagree on it, as under an emulator).
void warn_if_game_was_not_debugged(const game_debugger& debugger);
