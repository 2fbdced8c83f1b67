#pragma once
// The sources the search found, as the source window offers them: one
// candidate per place on disk, the one most likely to work first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/setup_listing.h"

enum class candidate_kind { installed, setup };

// Where a candidate was found: which store's entry (source_search_win32.cpp
// holds each store's entry: where it looks, its rank, its words).
enum class candidate_place {
    gog_key, uninstall_key, heroic, steam, games_folder, gog_games, launcher_folder, gamefiles, downloads
};

struct source_candidate {
    candidate_kind kind = candidate_kind::installed;
    candidate_place place = candidate_place::gog_key;
    // installed: the folder that holds gamedata.bin itself; setup: the setup program.
    std::wstring path;
    // What the player sees: the game's folder as the store installed it, or the setup.
    std::wstring shown;
    std::uint64_t bytes = 0;  // 0: not known
    std::wstring gog_id;      // empty: not known
    // The store's own record names this game (or the setup is named for it);
    // false: a guess from a folder's or file's name, never preselected.
    bool named_by_store = false;
    int rank = 0;  // the place's rank, from its store's entry: lower first
    // A setup: the header listing the search judged it by, for the launch
    // to reuse (null: an installed copy).
    std::shared_ptr<const setup_listing_text> listing = nullptr;
};

// Leaves one candidate per path (the first found), drops setups of another
// game (their GOG id known and none of the installed copies' known ids),
// and orders the rest: what a store's record names before guesses, then
// installed copies (a copy needs no unpacking), setups named for the game
// before other setups, then by rank; otherwise as found.
void rank_candidates(std::vector<source_candidate>* candidates);

// One line for the log: kind, path, the size when known, and "(a guess)"
// for what no store's record names.
std::wstring describe_candidate(const source_candidate& candidate);
