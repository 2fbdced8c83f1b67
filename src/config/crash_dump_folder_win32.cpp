/*
 * Turns a folder listing into crash dump entries, telling an absent or empty folder, which is a
 * success, from one that could not be read.
 */
#include "config/crash_dump_folder_win32.h"

#include <windows.h>

#include "common/folder_walk_win32.h"
#include "common/path_rules.h"
#include "common/file_stamp_win32.h"

bool list_crash_dumps(const std::wstring& folder, std::vector<crash_dump_entry>* dumps) {
    dumps->clear();
    std::wstring pattern;
    if (!path_join(&pattern, folder, L"qord-*.dmp")) return false;
    folder_listing listing;
    if (!open_listing(pattern, &listing)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES) return true;
        return false;
    }
    while (next_listed(&listing)) {
        const WIN32_FIND_DATAW& e = listing.entry;
        // The pattern is looser than the name rule: "qord-old.dmp" matches it but is no dump name.
        if ((e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !is_crash_dump_name(e.cFileName)) continue;
        crash_dump_entry entry;
        entry.name = e.cFileName;
        entry.bytes = size_in_bytes(e);
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
        entry.written = (std::uint64_t{e.ftLastWriteTime.dwHighDateTime} << 32) | e.ftLastWriteTime.dwLowDateTime;
        dumps->push_back(std::move(entry));
    }
    // The loop also ends on a read error; dumps then keeps the entries read so far.
    if (listing.read_error != ERROR_SUCCESS) {
        SetLastError(listing.read_error);
        return false;
    }
    return true;
}
