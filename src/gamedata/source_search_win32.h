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

struct source_search {
    std::vector<source_candidate> candidates;  // ranked, best first
    std::vector<std::wstring> places;          // what was looked at, in words, for "nothing found"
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
