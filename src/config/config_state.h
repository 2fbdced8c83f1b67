#pragma once
// The process-wide configuration records. Written at start-up, afterwards
// only by Save or by the launch worker, which never run at the same time.
#include "config/env_schema.h"
#include "config/ini_document.h"
#include "config/launcher_config.h"
#include "config/launcher_paths.h"

extern ini_document g_ini_document;
extern launcher_config g_launcher_config;
extern launcher_paths g_launcher_paths;
extern env_spec_list g_env_spec_list;
