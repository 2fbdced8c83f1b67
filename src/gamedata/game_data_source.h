#pragma once
// Where the game data comes from when gamedata.bin is missing, as the user
// chose it before this launch; both empty: nothing chosen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/setup_listing.h"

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
    // data_language in [launcher]: the language a setup with several unpacks.
    std::wstring data_language;
    // The setup's headers as the free-space guard read them, so the
    // extraction need not ask again (null: not read).
    std::shared_ptr<const setup_headers> headers;
    // The installer's header listing as the search took it (null: none, or
    // the setup was picked rather than found); reused while the setup is unchanged.
    std::shared_ptr<const setup_listing_text> searched_listing;
    // The game folder lies on another drive than the scratch folder: the
    // merge copies the unpacked files instead of renaming them.
    bool merge_copies = false;
};

inline bool source_chosen(const game_data_source& source) {
    return !source.installer.empty() || !source.installed_app.empty();
}
