#include "support/wine_unix_win32.h"

#include <windows.h>

#include "common/system_library_win32.h"

std::string unix_name(const std::wstring& path) {
    using unix_name_fn = char* (*)(const wchar_t*);
    const auto to_unix = system_function<unix_name_fn>(L"kernel32.dll", "wine_get_unix_file_name");
    if (!to_unix) return {};
    char* name = to_unix(path.c_str());
    if (!name) return {};
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The record's thread handle is a stray value under Wine: closing it closed
// some other handle of the test's process (once its desktop, and every
// later window failed).
bool start_linux_program(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}
