/*
 * Passes each path through system_path and on to one Win32 call, turning the result into a bool,
 * an attribute value or an owning handle. write_all differs: it takes a handle that is already
 * open and loops, since one WriteFile may accept fewer bytes than it was given.
 */
#include "common/file_calls_win32.h"

#include <algorithm>

#include "common/long_path.h"

bool delete_file(const std::wstring& path) { return DeleteFileW(system_path(path).c_str()) != 0; }

bool move_file(const std::wstring& from, const std::wstring& to, DWORD flags) {
    return MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), flags) != 0;
}

bool create_hard_link(const std::wstring& link, const std::wstring& target) {
    return CreateHardLinkW(system_path(link).c_str(), system_path(target).c_str(), nullptr) != 0;
}

bool create_folder(const std::wstring& path) { return CreateDirectoryW(system_path(path).c_str(), nullptr) != 0; }

bool remove_folder(const std::wstring& path) { return RemoveDirectoryW(system_path(path).c_str()) != 0; }

DWORD file_attributes(const std::wstring& path) { return GetFileAttributesW(system_path(path).c_str()); }

bool set_file_attributes(const std::wstring& path, DWORD attributes) {
    return SetFileAttributesW(system_path(path).c_str(), attributes) != 0;
}

bool file_attributes_ex(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA* data) {
    return GetFileAttributesExW(system_path(path).c_str(), GetFileExInfoStandard, data) != 0;
}

unique_hfile open_file(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    // Without security attributes the handle is not inherited by child processes.
    return unique_hfile(CreateFileW(system_path(path).c_str(), access, share, nullptr, disposition, flags, nullptr));
}

bool write_all(HANDLE file, std::string_view bytes) {
    // Empty input makes no call and counts as success.
    while (!bytes.empty()) {
        // A megabyte a call at most: one call's count is 32 bits, and pipes
        // and network files take large writes in pieces anyway.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        // A call that succeeds but takes nothing would repeat forever, and leaves no error for the
        // caller to read.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        // Moves on by what was taken, not by what was asked: 2,500,000 bytes go out as 1,048,576,
        // 1,048,576 and 402,848 when no call falls short.
        bytes.remove_prefix(written);
    }
    return true;
}
