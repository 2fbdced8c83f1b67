/*
 * Defines the four configuration records that the whole process shares.
 */
#include "config/config_state.h"

ini_document g_ini_document;
launcher_config g_launcher_config;
launcher_paths g_launcher_paths;
env_spec_list g_env_spec_list;
