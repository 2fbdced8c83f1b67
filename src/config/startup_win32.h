#pragma once
// Start-up: the facts only the platform knows, and the one load that the
// entry point and the tests share.
#include <windows.h>

#include <string>

#include "config/launcher_config.h"
#include "config/launcher_paths.h"
#include "config/launcher_state.h"

// launcher_dir := the folder of the running executable. False when the
// system cannot name the executable or its path is longer than the launcher
// can hold: the settings file beside it could not be found reliably.
bool find_launcher_dir(launcher_paths* paths);
// Whether files can be made in the launcher's folder, found with one probe
// file that is gone again at once: ERROR_SUCCESS, or the system's error
// (access denied in Program Files or a folder that ransomware protection
// guards, a read-only medium). Later the log, the settings and the game data
// would each fail on it.
DWORD launcher_folder_write_error(const std::wstring& launcher_dir);

// The native machine: from IsWow64Process2 where the system has it (a 32-bit
// program on Arm64 gets x86 or AMD64 from GetNativeSystemInfo, as emulated),
// else from GetNativeSystemInfo.
void detect_architecture(launcher_config* config);

// The calls that tell the machine, behind a seam: no test machine here is an
// Arm64 host.
struct machine_api {
    // Null where the system lacks it (before Windows 10 1709).
    BOOL(WINAPI* is_wow64_process2)(HANDLE process, USHORT* process_machine, USHORT* native_machine);
    void(WINAPI* get_native_system_info)(SYSTEM_INFO* info);
};
// Null puts back the system's own calls.
void set_machine_api(const machine_api* api);

enum class startup_failure { none, settings_unreadable, bad_schema };

// Reads the settings file in launcher_dir (ending in a backslash), the
// [launcher] settings and the machine's architecture, derives every path
// and builds the sorted schema, in that order. On failure *state is left
// empty and the result says which start-up box to show.
startup_failure load_launcher_state(const std::wstring& launcher_dir, launcher_state* state);
