#pragma once
// The user's settings as the launcher writes them back: every row's value
// in [env], then the resolution in [launcher]. Save and the launch worker
// store the same way and differ only in what they log about it.
#include <vector>

#include "config/env_schema.h"
#include "config/ini_document.h"
#include "config/launcher_config.h"

// One result per row, in list order: whether its value went into the document.
std::vector<bool> store_settings(const env_spec_list& env, const launcher_config& config, ini_document* document);
