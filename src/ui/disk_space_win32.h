#pragma once
// Refuses a launch that will write the game data (about 700 MB) into the
// launcher folder when its drive has less room than that.
#include <windows.h>

#include <cstdint>
#include <string>

#include "pipeline/game_data_source.h"

// True when the launch may go on: no source was chosen (nothing will be
// written), or the launcher's drive has what the launch writes available to
// this user: 700 MiB for a setup; for an installed copy its size (one walk,
// kept in source->total_bytes for the copy's progress) and room for the
// record; for a repair from one, the repaired files' total_bytes and room.
// Otherwise tells the user in a message box and returns false.
bool check_free_space(HWND owner, const std::wstring& launcher_dir, game_data_source* source);

// The bytes available to this user on the drive of launcher_dir, as the
// guard asks for them; false when the folder has no root or the drive cannot
// be asked (*root is then empty, or the root that failed).
bool free_space_of(const std::wstring& launcher_dir, std::wstring* root, std::uint64_t* available);

// How the available bytes are asked for; false when they cannot be had.
using free_space_query = bool (*)(const std::wstring& root, std::uint64_t* available);
// Tests answer the query themselves; null puts back GetDiskFreeSpaceExW.
void set_free_space_query(free_space_query query);
