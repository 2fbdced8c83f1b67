#include "common/file_io_win32.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "common/long_path.h"
#include "common/scope_guard.h"
#include "common/unique_handle.h"

bool is_file(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(system_path(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_folder(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(system_path(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool read_file_bytes(const std::wstring& path, std::string* bytes) {
    unique_hfile file(CreateFileW(system_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > INT_MAX) return false;
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t total = 0;
    while (total < data.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(data.size() - total);
        if (!ReadFile(file.get(), data.data() + total, want, &got, nullptr)) return false;
        if (got == 0) break;  // the file shrank while it was read
        total += got;
    }
    data.resize(total);
    *bytes = std::move(data);
    return true;
}

bool write_file_atomic(const std::wstring& path, std::string_view bytes, std::wstring* failed_step) {
    auto fail = [&](std::wstring step) {
        const DWORD error = GetLastError();
        if (failed_step) *failed_step = std::move(step);
        SetLastError(error);
        return false;
    };
    // Same folder, so that the final rename never crosses volumes; the
    // process id keeps two launchers in one folder from sharing the name.
    const std::wstring temp_path = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    unique_hfile file(
        CreateFileW(system_path(temp_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                    nullptr));
    if (!file) return fail(L"CreateFileW failed for " + temp_path);
    // Keeps the error of the step that failed for the caller.
    auto remove_temp = make_scope_guard([&] {
        const DWORD error = GetLastError();
        file.close();
        DeleteFileW(system_path(temp_path).c_str());
        SetLastError(error);
    });

    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD done = 0;
        if (!WriteFile(file.get(), bytes.data() + written, chunk, &done, nullptr) || done != chunk) {
            return fail(L"WriteFile failed for " + temp_path);
        }
        written += done;
    }
    if (!FlushFileBuffers(file.get())) {
        return fail(L"FlushFileBuffers failed for " + temp_path);
    }
    file.close();

    // One rename replaces the old file. ReplaceFileW would keep more of the
    // old file's metadata, but Wine's version leaves a stray temporary file
    // in the folder when the old file is held open, and players run it there.
    if (!MoveFileExW(system_path(temp_path).c_str(), system_path(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return fail(L"Failed to replace " + path);
    }
    remove_temp.dismiss();
    return true;
}

std::wstring decode_ansi_code_page(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int size = static_cast<int>(bytes.size());
    const int count = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (count <= 0) return {};
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    const int done = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), count);
    text.resize(done > 0 ? static_cast<std::size_t>(done) : 0);
    return text;
}
