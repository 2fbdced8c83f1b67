#include "common/system_library_win32.h"

HMODULE load_system_library(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* find_system_function(const wchar_t* library, const char* name) {
    // Never freed: the functions are called for as long as the process runs,
    // and for a library already loaded this only counts one more user.
    HMODULE module = load_system_library(library);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}
