/*
 * Gathers what start-up needs into one launcher_state: the settings, the machine's architecture,
 * the paths and the sorted rows. load_launcher_state builds it in a local value and hands it over
 * only at the end, so a failure leaves the caller's value untouched. The launcher's folder must be
 * known first, as the load takes it as an argument.
 */
#include "config/startup_win32.h"

#include <windows.h>

#include "common/file_calls_win32.h"
#include "common/system_library_win32.h"
#include "common/text.h"
#include "config/ini_file_win32.h"

// The process id in the name keeps two running launchers apart, which matters as the probe is
// opened with no sharing. Delete-on-close removes it when the handle closes on return.
DWORD launcher_folder_write_error(const std::wstring& launcher_dir) {
    const std::wstring probe = launcher_dir + L".qor-write-probe-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    const unique_hfile file = open_file(probe, GENERIC_WRITE, 0, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
    return file ? ERROR_SUCCESS : GetLastError();
}

bool find_launcher_dir(launcher_paths* paths) {
    wchar_t buffer[path_capacity] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(path_capacity));
    buffer[path_capacity - 1] = L'\0';
    // A path that does not fit is cut and the call returns the buffer's size, so a length equal to
    // path_capacity means cut, not just full.
    if (length == 0 || length >= path_capacity) return false;
    paths->launcher_dir = launcher_dir_from_module_path(buffer);
    return true;
}

namespace {

using is_wow64_process2_fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

machine_api system_machine_api() {
    machine_api api{};
    // Looked up at run time: the program also runs where the call does not exist.
    api.is_wow64_process2 = system_function<is_wow64_process2_fn>(L"kernel32.dll", "IsWow64Process2");
    api.get_native_system_info = GetNativeSystemInfo;
    return api;
}

machine_api g_machine_api = system_machine_api();

}  // namespace

void set_machine_api(const machine_api* api) { g_machine_api = api ? *api : system_machine_api(); }

void detect_architecture(launcher_config* config) {
    USHORT process_machine = 0;
    USHORT native_machine = 0;
    if (g_machine_api.is_wow64_process2 &&
        g_machine_api.is_wow64_process2(GetCurrentProcess(), &process_machine, &native_machine)) {
        // Translated first, so that set_architecture gets the same kind of value from both
        // branches.
        set_architecture(processor_architecture_of_machine(native_machine), config);
        return;
    }
    SYSTEM_INFO info{};
    g_machine_api.get_native_system_info(&info);
    set_architecture(info.wProcessorArchitecture, config);
}

startup_failure load_launcher_state(const std::wstring& launcher_dir, launcher_state* state) {
    launcher_state loaded;
    loaded.paths.launcher_dir = launcher_dir;
    path_join(&loaded.paths.ini_path, launcher_dir, settings_file_name);
    if (!ini_load_file(loaded.paths.ini_path, &loaded.document)) return startup_failure::settings_unreadable;
    read_launcher_config(loaded.document, &loaded.config);
    detect_architecture(&loaded.config);
    loaded.paths.game_exe_dir = launcher_dir;
    // A cut path is no failure here: the load goes on and paths_whole carries the news to the
    // caller.
    loaded.paths_whole = derive_paths(loaded.config, &loaded.paths);
    if (!build_env_specs(loaded.document, &loaded.env)) return startup_failure::bad_schema;
    sort_env_specs(&loaded.env);
    *state = std::move(loaded);
    return startup_failure::none;
}
