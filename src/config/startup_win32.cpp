#include "config/startup_win32.h"

#include <windows.h>

#include "common/text.h"

bool find_launcher_dir(launcher_paths* paths) {
    wchar_t buffer[path_capacity] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(path_capacity));
    buffer[path_capacity - 1] = L'\0';
    if (length == 0 || length >= path_capacity) return false;
    paths->launcher_dir = launcher_dir_from_module_path(buffer);
    return true;
}

void detect_architecture(launcher_config* config) {
    SYSTEM_INFO info{};
    // The native processor, also when this 32-bit program runs emulated on x64 or Arm64.
    GetNativeSystemInfo(&info);
    set_architecture(info.wProcessorArchitecture, config);
}
