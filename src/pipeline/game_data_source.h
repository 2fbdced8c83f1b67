#pragma once
// Where the game data comes from when gamedata.bin is missing, as the user
// chose it before this launch; both empty: nothing chosen.
#include <string>

struct game_data_source {
    std::wstring installer;      // a GOG setup program
    std::wstring installed_app;  // the gamefiles\app folder of an installed game
};

inline bool source_chosen(const game_data_source& source) {
    return !source.installer.empty() || !source.installed_app.empty();
}
