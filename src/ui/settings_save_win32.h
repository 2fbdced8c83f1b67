#pragma once
// The one sequence that writes the user's settings back: read the panel,
// store every row in [env], then system_resolution, then save the file.
// Save and the launch worker differ only in what they log about it.
#include <vector>

struct settings_save_result {
    std::vector<bool> env_stored;  // one per row, in list order
    bool saved = false;
};

settings_save_result save_settings_from_panel();
