/*
 * Writes a minidump of another process under a time-stamped name and then thins out the older
 * ones. write_game_dump picks a free name, and write_dump_file fills a part file beside it and
 * renames it once complete; only then are old dumps deleted. Whether an exception is passed
 * decides between a crash dump and a hang dump. Errors are not logged but travel back in
 * game_dump_outcome.
 */
#include "pipeline/game_dump_win32.h"

#include <dbghelp.h>

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/path_rules.h"
#include "common/scope_guard.h"
#include "common/system_library_win32.h"
#include "common/unique_handle.h"
#include "config/crash_dump_files.h"
#include "config/crash_dump_folder_win32.h"

namespace {

constexpr int max_same_second_copies = 99;

// Raises the copy number until a name is free: if copy 1 exists from the same second, copy 2 is
// tried. Copy 99 is returned even when taken, which ends the loop.
std::wstring free_dump_path(const std::wstring& folder, bool hang) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::wstring path;
    for (int copy = 1;; ++copy) {
        path_join(&path, folder,
                  crash_dump_name(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, hang, copy));
        if (copy == max_same_second_copies || file_attributes(path) == INVALID_FILE_ATTRIBUTES) return path;
    }
}

// The faulting thread's registers, which the dump's exception stream holds
// beside the record. A thread that cannot be read gives an empty context.
CONTEXT context_of(DWORD thread_id) {
    CONTEXT context{};
    const unique_handle thread(OpenThread(THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, thread_id));
    if (!thread) return context;
    context.ContextFlags = CONTEXT_FULL;
    // A failed read may not leave ContextFlags set, or the empty registers would pass for real
    // ones.
    if (!GetThreadContext(thread.get(), &context)) context = CONTEXT{};
    return context;
}

// Must come straight after the failed call, before anything else changes the thread's last error.
bool fail(game_dump_outcome* outcome, std::wstring step) {
    outcome->error = GetLastError();
    outcome->failed_step = std::move(step);
    return false;
}

bool write_dump_file(HANDLE process, DWORD process_id, const game_exception* exception, const std::wstring& part,
                     game_dump_outcome* outcome) {
    using write_dump_call = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);
    const auto write_dump = system_function<write_dump_call>(L"dbghelp.dll", "MiniDumpWriteDump");
    if (!write_dump) return fail(outcome, L"MiniDumpWriteDump from System32's dbghelp.dll");
    unique_hfile file = open_file(part, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file) return fail(outcome, L"CreateFileW " + part);
    // Covers each return until dismissed. The file is closed first because it was opened without
    // sharing and could not be deleted while open.
    auto remove_part = make_scope_guard([&] {
        file.close();
        delete_file(part);
    });

    EXCEPTION_RECORD record{};
    CONTEXT context{};
    EXCEPTION_POINTERS pointers{&record, &context};
    MINIDUMP_EXCEPTION_INFORMATION about{};
    if (exception) {
        record = exception->record;
        context = context_of(exception->thread_id);
        about.ThreadId = exception->thread_id;
        about.ExceptionPointers = &pointers;
        about.ClientPointers = FALSE;  // the pointers are the launcher's own
    }
    if (!write_dump(process, process_id, file.get(), MiniDumpNormal, exception ? &about : nullptr, nullptr, nullptr)) {
        return fail(outcome, L"MiniDumpWriteDump " + part);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return fail(outcome, L"GetFileSizeEx " + part);
    // The size is known only after writing. A dump of exactly the bound is kept; a larger one
    // leaves failed_step empty and is told apart by too_big.
    if (static_cast<std::uint64_t>(size.QuadPart) > crash_dump_max_bytes) {
        outcome->too_big = static_cast<std::uint64_t>(size.QuadPart);
        outcome->error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    // Flushed before the rename, so the final name does not appear ahead of its contents, and
    // closed because the unshared handle would block the move.
    if (!FlushFileBuffers(file.get())) return fail(outcome, L"FlushFileBuffers " + part);
    file.close();
    if (!move_file(part, outcome->path, 0)) return fail(outcome, L"MoveFileExW " + part);
    remove_part.dismiss();
    return true;
}

}  // namespace

game_dump_outcome write_game_dump(HANDLE process, DWORD process_id, const game_exception* exception,
                                  const std::wstring& folder) {
    game_dump_outcome outcome;
    if (!make_dirs(folder)) {
        fail(&outcome, L"CreateDirectoryW " + folder);
        return outcome;
    }
    outcome.path = free_dump_path(folder, exception == nullptr);
    // On failure path is already set although no dump stands there, so callers must check saved
    // first.
    if (!write_dump_file(process, process_id, exception, outcome.path + L".qor-part", &outcome)) return outcome;
    outcome.saved = true;
    std::vector<crash_dump_entry> dumps;
    if (list_crash_dumps(folder, &dumps)) {
        for (const std::wstring& name : crash_dumps_to_remove(dumps, crash_dumps_kept)) {
            std::wstring old;
            // Pruning cannot undo a saved dump: an old file that will not go is left out of
            // removed.
            if (path_join(&old, folder, name) && delete_file(old)) outcome.removed.push_back(old);
        }
    }
    return outcome;
}
