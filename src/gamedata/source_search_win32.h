#pragma once
// Looks for the game's data where stores and players put it: the GOG
// client's and the setups' registry keys, Steam's libraries, under Wine the
// Linux side (Heroic, ~/Games, the prefix's GOG Games), and downloaded GOG
// setups. It only reads: nothing found is used before the player says so.
#include <windows.h>

#include <string>
#include <vector>

#include "config/launcher_paths.h"
#include "gamedata/source_search_rank.h"

// A place the search looked at, for "nothing found": a folder, or a list
// that the window names in the player's language.
enum class searched_place_kind { folder, gog_keys, uninstall_keys, steam_libraries, heroic_list };
struct searched_place {
    searched_place_kind kind = searched_place_kind::folder;
    std::wstring folder;  // for a folder
};

struct source_search {
    std::vector<source_candidate> candidates;  // ranked, best first
    std::vector<searched_place> places;        // what was looked at
};

// Logs every place searched and what it gave; a key or file it cannot read
// is one log line and no more. A set stop (null: never) ends it between
// places, and ends a running innoextract.
source_search search_game_sources(const launcher_paths& paths, HANDLE stop);

// The folder below folder that holds gamedata.bin itself: folder, app,
// game or gamefiles\app, in that order. False when none does.
bool find_game_data_folder(const std::wstring& folder, std::wstring* data_folder);

// The sentence for a picked folder that holds no game data.
std::wstring no_game_data_sentence(const std::wstring& folder);
