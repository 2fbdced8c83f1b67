/*
 * The result speaks for the rows alone; writing the document to disk is left to the caller.
 */
#include "config/settings_store.h"

std::vector<bool> store_settings(const env_spec_list& env, const launcher_config& config, ini_document* document) {
    std::vector<bool> stored = store_env_values(env, document);
    ini_set_value(document, L"launcher", L"system_resolution", config.system_resolution);
    return stored;
}
