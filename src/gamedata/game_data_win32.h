#pragma once
// Makes sure the game data (gamedata.bin in the assets folder) is present
// before anything else of a launch runs: copied from an installed game, or
// unpacked from a GOG setup program with innoextract and merged into place.
#include "config/launcher_paths.h"
#include "gamedata/game_data_source.h"
#include "logging/launch_report_win32.h"

// True when gamedata.bin is a file at the end; false after logging why.
// A set stop (a manual-reset event; null: never) ends innoextract or the copy
// at once and removes the scratch folder; the result is then false with
// nothing logged: the caller says the launch was stopped.
bool provision_game_data(const launcher_paths& paths, const game_data_source& source,
                         const launch_reporter& reporter, HANDLE stop = nullptr);
