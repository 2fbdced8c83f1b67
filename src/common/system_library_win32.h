#pragma once
// Code loaded while the launcher runs comes from System32 only. The
// launcher's own folder is often a download folder, and a DLL that anything
// placed there must never run with the player's rights.
#include <windows.h>

// The library from System32, or nullptr (GetLastError tells why).
HMODULE load_system_library(const wchar_t* name);

// A function that an older Windows may lack, from a System32 library;
// nullptr when the library or the function is absent.
void* find_system_function(const wchar_t* library, const char* name);

template <typename function>
function system_function(const wchar_t* library, const char* name) {
    return reinterpret_cast<function>(find_system_function(library, name));
}
