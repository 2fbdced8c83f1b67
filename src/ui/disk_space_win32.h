#pragma once
// Refuses a launch that will write the game data into the launcher folder
// when its drive has less room than that.
#include <windows.h>

#include <string>

#include "gamedata/game_data_source.h"

// True when the launch may go on: no source was chosen (nothing will be
// written), or the launcher's drive has what the launch writes available to
// this user (free_space_needed). Otherwise tells the user in a message box
// and returns false.
bool check_free_space(HWND owner, const std::wstring& launcher_dir, game_data_source* source);
