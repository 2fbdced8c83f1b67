#include "support/temp_dir_win32.h"

#include <windows.h>

#include "common/unique_handle.h"
#include "support/system_error_win32.h"

temp_dir::temp_dir() {
    wchar_t base[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH, base) == 0) abort_with_system_error(L"GetTempPathW", GetLastError());
    static unsigned counter = 0;
    for (;;) {
        path_ = std::wstring(base) + L"qor-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter) + L"\\";
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) abort_with_system_error(L"CreateDirectoryW " + path_, error);
    }
}

temp_dir::~temp_dir() { remove_tree(path_); }

void remove_tree(const std::wstring& path) {
    std::wstring dir = path;
    if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = dir + name;
            // DeleteFileW refuses read-only files, so the attributes are reset first. The tests
            // below use the attributes in data, which were read before the reset.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Only real folders are walked. A link to a folder is a reparse point and is removed
            // itself, so the files in its target stay.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                remove_tree(child);
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(child.c_str());
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &data));
        // The search must be closed before the folder is removed, because an open search handle
        // keeps the folder in use.
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

testing::AssertionResult write_bytes(const std::wstring& path, std::string_view bytes) {
    unique_hfile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return testing::AssertionFailure() << system_error_text(L"CreateFileW " + path, error);
    }
    DWORD done = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) {
        const DWORD error = GetLastError();
        return testing::AssertionFailure() << system_error_text(L"WriteFile " + path, error);
    }
    if (done != bytes.size()) {
        return testing::AssertionFailure() << "WriteFile wrote " << done << " of " << bytes.size() << " bytes";
    }
    return testing::AssertionSuccess();
}

std::string read_bytes(const std::wstring& path) {
    // Sharing read, write and delete lets a file be read while someone else has it open, as
    // log_capture::text does before its log is closed.
    unique_hfile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string out;
    // A missing file and an empty one give the same result; file_exists tells them apart.
    if (!file) return out;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    return out;
}

bool file_exists(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folder_exists(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> listed_names(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\" + pattern).c_str(), &data);
    // No match and a missing folder both give an empty list.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::wstring to_wide(std::string_view utf8) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminator is counted:
    // the two bytes C3 A9 give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::wstring env_path(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return {};
    std::wstring path = to_wide(value);
    // /home/t becomes Z:\home\t. A value that does not start with a slash is returned unchanged,
    // and an unset variable gives an empty path.
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path) {
            if (c == L'/') c = L'\\';
        }
        path = L"Z:" + path;
    }
    return path;
}
