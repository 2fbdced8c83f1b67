// The launcher's entry point: start-up in its fixed order, then teardown.
#include <windows.h>

#include "config/config_state.h"
#include "config/ini_file_win32.h"
#include "config/startup_win32.h"
#include "logging/log_sink.h"
#include "pipeline/launch_worker_win32.h"
#include "ui/main_window_win32.h"
#include "ui/startup_box_win32.h"
#include "ui/ui_handles_win32.h"

namespace {

inline constexpr wchar_t no_window_message[] = L"The launcher window could not be created.";

// The shared state goes only when nothing can use it any more: a worker
// still running (the loop can also end without the window closing) keeps
// it, and the process's end releases it instead.
void release_shared_state() {
    if (launch_worker_running()) return;
    env_spec_list_free(&g_env_spec_list);
    ini_free(&g_ini_document);
    log_sink_shutdown();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    g_ui.instance = instance;
    launcher_paths& paths = g_launcher_paths;
    paths.game_exe_dir.clear();
    paths.chosen_installer.clear();
    paths.chosen_installed_app.clear();
    if (!find_launcher_dir(&paths)) {
        show_startup_error(missing_ini_message);
        return 1;
    }
    path_join(&paths.ini_path, paths.launcher_dir, settings_file_name);
    if (!ini_load_file(paths.ini_path, &g_ini_document)) {
        show_startup_error(missing_ini_message);
        return 1;
    }
    log_sink_init();
    read_launcher_config(g_ini_document, &g_launcher_config);
    detect_architecture(&g_launcher_config);
    paths.game_exe_dir = paths.launcher_dir;
    const bool paths_whole = derive_paths(g_launcher_config, &paths);
    if (!build_env_specs(g_ini_document, &g_env_spec_list)) {
        env_spec_list_free(&g_env_spec_list);
        ini_free(&g_ini_document);
        show_startup_error(bad_schema_message);
        return 1;
    }
    sort_env_specs(&g_env_spec_list);
    open_log_file(paths.log_path);
    if (!paths_whole) log_line(L"WARNING: a path from launch-qor-decomp.ini is longer than 1039 characters and was cut.");

    register_main_window_class(instance);
    LoadLibraryW(L"Msftedit.dll");
    HWND window = create_main_window(instance);
    if (!window) {
        // A message loop without a window would leave an invisible process.
        show_startup_error(no_window_message);
        release_shared_state();
        return 1;
    }
    g_ui.main_window = window;
    set_log_window(window);
    ShowWindow(window, show_command);
    UpdateWindow(window);
    set_status(L"Ready");
    log_line(L"Launcher started.");

    run_message_loop();
    release_shared_state();
    return 0;
}
