#pragma once
// Minidumps of the game for its developers: on a crash with the exception
// that ended it, on a freeze without. Small dumps (threads, their stacks,
// the modules), kept few and bounded in size in the crashes folder.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The exception a crash dump is about, as the debugger saw it.
struct game_exception {
    DWORD thread_id = 0;
    EXCEPTION_RECORD record{};
};

struct game_dump_outcome {
    bool saved = false;
    std::wstring path;          // the dump written
    std::wstring failed_step;   // on failure: the step and its file
    DWORD error = ERROR_SUCCESS;  // on failure: the system's reason
    std::uint64_t too_big = 0;  // on failure: the dump would have had this many bytes, above the bound
    std::vector<std::wstring> removed;  // older dumps deleted to keep the count
};

// Writes qord-YYYYMMDD-HHMMSS.dmp (-hang when exception is null) into
// folder, made when missing, as a part file that is flushed and renamed;
// then deletes the oldest dumps beyond crash_dumps_kept. Logs nothing.
game_dump_outcome write_game_dump(HANDLE process, DWORD process_id, const game_exception* exception,
                                  const std::wstring& folder);
