#pragma once
// Which recorded files a repair replaces, and from which source: the one the
// record names while it is still there.
#include <string>
#include <vector>

#include "config/launcher_paths.h"
#include "gamedata/game_data_source.h"

// The recorded files that are missing or cut, with one log line naming them;
// empty when there is no data or no valid record (nothing to check).
std::vector<std::wstring> damaged_before_launch(const launcher_paths& paths);

enum class repair_plan { planned, source_gone, no_record };

// Fills *source for a repair of damaged (recorded paths): its repair list,
// and for an installed copy the repaired files' total_bytes. The source is
// the recorded one while it is there (planned); source_gone leaves the
// source for the caller to find (the list and bytes are filled) and logs
// that it is gone; no_record leaves *source empty.
repair_plan plan_repair_from_record(const launcher_paths& paths, const std::vector<std::wstring>& damaged,
                                    game_data_source* source);
