#pragma once
// The sources the search found, as the source window offers them: one
// candidate per place on disk, the one most likely to work first.
#include <cstdint>
#include <string>
#include <vector>

enum class candidate_kind { installed, setup };

// Where a candidate was found, in the order they are trusted: what a
// store wrote down before what the search guessed from a folder's name.
enum class candidate_place { gog_key, uninstall_key, heroic, steam, games_folder, launcher_folder, gamefiles, downloads };

struct source_candidate {
    candidate_kind kind = candidate_kind::installed;
    candidate_place place = candidate_place::gog_key;
    // installed: the folder that holds gamedata.bin itself; setup: the setup program.
    std::wstring path;
    // What the player sees: the game's folder as the store installed it, or the setup.
    std::wstring shown;
    std::uint64_t bytes = 0;  // 0: not known
    std::wstring gog_id;      // empty: not known
};

// Leaves one candidate per path (the first found), drops setups of another
// game (their GOG id known and none of the installed copies' known ids),
// and orders the rest: installed copies first (a copy needs no unpacking),
// then by place, setups named for the game before other setups; otherwise
// as found.
void rank_candidates(std::vector<source_candidate>* candidates);

// One line for the window: kind, path, and the size when known.
std::wstring describe_candidate(const source_candidate& candidate);
