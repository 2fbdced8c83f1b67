#pragma once
// Looks for the game's data where stores and players put it: the GOG
// client's and the setups' registry keys, Steam's libraries, under Wine the
// Linux side (Heroic, ~/Games, the prefix's GOG Games), and downloaded GOG
// setups. It only reads: nothing found is used before the player says so.
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/launcher_paths.h"
#include "lang/text_ids.h"
#include "gamedata/source_search_rank.h"

// A place the search looked at, for "nothing found": a store's list that
// the window names in the player's language (words), or a folder.
struct searched_place {
    std::optional<text_id> words;  // the store's words for where it looked
    std::wstring folder;           // without words: the folder listed
};

struct source_search {
    std::vector<source_candidate> candidates;  // ranked, best first
    std::vector<searched_place> places;        // what was looked at
    bool stopped = false;                      // the caller's stop ended it
};

// The longest a search takes, whatever the places hold: then it ends with
// what it has found.
inline constexpr DWORD search_time_limit_ms = 5000;
// The longest a network folder (UNC, or a drive mapped to one) is waited for.
inline constexpr DWORD network_probe_ms = 1000;

// What a search has found so far, for a caller that may stop waiting for
// it: a file call on a share that stopped answering after its first look
// holds the search's thread past any limit. Shared by the search's thread
// and the caller, who outlives neither: both hold it (see leave_search).
struct search_so_far {
    std::mutex lock;
    std::vector<source_candidate> found;
    std::vector<searched_place> places;
    bool left = false;    // the caller went on without the search, which then logs nothing more
    bool ending = false;  // the search is giving its own result: the caller waits for it
};

// Logs every place that holds game data and what it gave, and counts the
// others; a key or file it cannot read is one log line and no more. A set
// stop (null: never) ends it within a second, a running innoextract with
// it, and so does the time limit. so_far (when given) follows what it finds.
source_search search_game_sources(const launcher_paths& paths, HANDLE stop, search_so_far* so_far = nullptr);

// What the search held when its caller stopped waiting for it (stopped: at
// the caller's stop, which gives nothing; else at the time limit, with what
// it had found, ranked), logged as the search itself would have; the search
// logs nothing after this. False when the search is giving its own result
// right now: the caller waits for it instead, a matter of its last lines.
bool leave_search(search_so_far* so_far, bool stopped, source_search* result);

// The folder below folder that holds gamedata.bin itself: folder, app,
// game or gamefiles\app, in that order. False when none does.
bool find_game_data_folder(const std::wstring& folder, std::wstring* data_folder);

// Whether a store's own record beside an installed copy's data folder names
// it as this game: the goggame-*.info of its game folder (every GOG install
// has one, through Galaxy, a setup or Heroic) or the manifest of the Steam
// library it lies in. Reads only, capped as the search reads; logs nothing.
bool store_record_names_game(const std::wstring& data_folder);

// The sentence for a picked folder that holds no game data.
std::wstring no_game_data_sentence(const std::wstring& folder);
