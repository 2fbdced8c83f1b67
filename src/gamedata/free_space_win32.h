#pragma once
// What the game data will take on the launcher's drive, and what the drive
// has for this user.
#include <cstdint>
#include <string>

#include "gamedata/disk_space.h"
#include "gamedata/game_data_source.h"

// The bytes a launch with this source writes: for a setup what its headers
// list (source->headers) and room for the record, twice when the merge
// copies (source->merge_copies), else 700 MiB; for a repair from one, what it
// unpacks (setup_bytes) and room for the record; for an installed copy its
// size (one walk, kept in source->total_bytes for the copy's progress) and
// room for the record; for a repair from one, the repaired files'
// total_bytes and room. 0 bytes when no source was chosen: nothing will be
// written.
space_need free_space_needed(game_data_source* source);

// The bytes available to this user on the drive of launcher_dir; false when
// the folder has no root or the drive cannot be asked (*root is then empty,
// or the root that failed).
bool free_space_of(const std::wstring& launcher_dir, std::wstring* root, std::uint64_t* available);

// How the available bytes are asked for; false when they cannot be had.
using free_space_query = bool (*)(const std::wstring& root, std::uint64_t* available);
// Tests answer the query themselves; null puts back GetDiskFreeSpaceExW.
void set_free_space_query(free_space_query query);
