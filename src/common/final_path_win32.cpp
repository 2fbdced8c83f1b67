#include "common/final_path_win32.h"

#include <windows.h>

#include "common/file_calls_win32.h"

bool final_path_of(const std::wstring& path, std::wstring* final_path) {
    // No access asked for: naming the object needs none, and nobody's use of it is disturbed.
    // FILE_FLAG_BACKUP_SEMANTICS opens folders too.
    unique_hfile handle = open_file(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle) return false;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle.get(), name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return false;
        // Too small: length is the room needed, terminator included.
        if (length >= name.size()) {
            name.resize(length);
            continue;
        }
        name.resize(length);
        *final_path = std::move(name);
        return true;
    }
}
