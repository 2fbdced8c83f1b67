// The launcher's entry point: start-up in its fixed order, then teardown.
#include <windows.h>

#include "config/config_state.h"
#include "config/ini_file_win32.h"
#include "config/startup_win32.h"
#include "logging/log_sink.h"
#include "ui/startup_box_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    (void)instance;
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

    env_spec_list_free(&g_env_spec_list);
    ini_free(&g_ini_document);
    log_sink_shutdown();
    return 0;
}
