/*
 * Refreshes the global records from the panel first, since the ini document is filled from them. A
 * row that could not be stored does not stop the save; both outcomes are returned.
 */
#include "ui/settings_save_win32.h"

#include "config/config_state.h"
#include "config/ini_file_win32.h"
#include "ui/settings_readback_win32.h"

settings_save_result save_settings_from_panel() {
    for (env_spec& var : g_env_spec_list.specs) read_env_control(&var);
    read_resolution_choice(&g_launcher_config);
    settings_save_result result;
    result.env_stored = store_env_values(g_env_spec_list, &g_ini_document);
    ini_set_value(&g_ini_document, L"launcher", L"system_resolution", g_launcher_config.system_resolution);
    result.saved = ini_save(g_ini_document, g_launcher_paths.ini_path);
    return result;
}
