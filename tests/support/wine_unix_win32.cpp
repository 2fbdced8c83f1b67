/*
 * Gives Windows-side tests a way to Linux paths and programs. Path translation looks its function
 * up in kernel32.dll when called and yields an empty string where that function is absent. The
 * home lookup compares two environment variables and hands out a folder only when both name the
 * same one. Programs are started without waiting for them, so success means only that the start
 * was accepted.
 */
#include "support/wine_unix_win32.h"

#include <windows.h>

#include "common/system_library_win32.h"
#include "gamedata/source_search_parse.h"

std::string unix_name(const std::wstring& path) {
    using unix_name_fn = char* (*)(const wchar_t*);
    const auto to_unix = system_function<unix_name_fn>(L"kernel32.dll", "wine_get_unix_file_name");
    if (!to_unix) return {};
    char* name = to_unix(path.c_str());
    if (!name) return {};
    std::string out = name;
    // The name was allocated on the process heap, so it is copied into a string first and then
    // freed there.
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

namespace {

std::wstring variable(const wchar_t* name) {
    wchar_t value[1040] = {};
    const DWORD n = GetEnvironmentVariableW(name, value, 1040);
    // Zero means unset or empty; 1040 or more means the value did not fit. Both give an empty
    // string, never a cut path.
    return n == 0 || n >= 1040 ? std::wstring() : std::wstring(value, n);
}

}  // namespace

std::wstring wine_own_home(std::string* why) {
    const std::wstring given = variable(L"QOR_WINE_HOME");
    const std::wstring wine_home = wine_home_folder(variable(L"WINEHOMEDIR"), L"");
    if (given.empty()) {
        *why = "QOR_WINE_HOME is not set: run this through ctest (or cmake/wine-run.sh with QOR_WINE_HOME), "
               "which starts Wine with a HOME of its own";
        return {};
    }
    if (wine_home.empty() || _wcsicmp(wine_home.c_str(), wine_path_of_linux(given).c_str()) != 0) {
        *why = "Wine's home (WINEHOMEDIR) is not QOR_WINE_HOME: Wine was not started with HOME=QOR_WINE_HOME";
        return {};
    }
    return wine_home;
}

// The record's thread handle is a stray value under Wine: closing it closed
// some other handle of the test's process (once its desktop, and every
// later window failed).
bool start_linux_program(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the function's own modifiable
    // copy.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}
