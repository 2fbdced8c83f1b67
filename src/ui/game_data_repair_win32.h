#pragma once
// Before every launch, the game data against its record: missing or cut
// files are named and a repair is planned from the recorded source, or from
// one the player chooses when that is gone.
#include <windows.h>

#include <vector>

#include "config/launcher_state.h"
#include "gamedata/game_data_source.h"

// A repair planned in *source (its repair list, its source, and the bytes it
// writes) when recorded files are missing or cut and a source is there or
// chosen; otherwise *source stays empty, and when files are damaged one
// WARNING says the game starts on the data as it is. The launch always
// goes on.
void check_game_data_before_launch(HWND owner, const launcher_state& launcher, game_data_source* source);

// Fills *source for a repair of damaged (recorded paths): the recorded
// source while it is still there, else the source question's answer.
// False when the player chose none.
bool plan_game_data_repair(HWND owner, const launcher_state& launcher, const std::vector<std::wstring>& damaged,
                           game_data_source* source);
