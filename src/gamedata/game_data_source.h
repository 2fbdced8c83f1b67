#pragma once
// Where the game data comes from when gamedata.bin is missing, as the user
// chose it before this launch; both empty: nothing chosen.
#include <cstdint>
#include <string>
#include <vector>

struct game_data_source {
    std::wstring installer;      // a GOG setup program
    std::wstring installed_app;  // the gamefiles\app folder of an installed game
    // The installed copy's bytes, from the walk the free-space guard made (0: not known).
    std::uint64_t total_bytes = 0;
    // Not empty: a repair of these recorded files (paths as the record has
    // them) from the source above, instead of a provisioning.
    std::vector<std::wstring> repair;
    // A repair from a setup unpacks all of it: the recorded files' total.
    std::uint64_t setup_bytes = 0;
};

inline bool source_chosen(const game_data_source& source) {
    return !source.installer.empty() || !source.installed_app.empty();
}
