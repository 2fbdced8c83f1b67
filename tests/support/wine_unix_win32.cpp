/*
 * Looks up Wine's path translation at run time, so the program also starts on Windows, where the
 * function does not exist.
 */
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
    // The name was allocated on the process heap, so it is copied and then released with HeapFree.
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
